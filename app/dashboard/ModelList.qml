// The models of the dashboard's period, by tokens or estimated cost; a row opens into its
// token breakdown and asks, with `reveal`, to be scrolled into view.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Layouts

ColumnLayout {
    id: root

    // The dashboard's compact layout: shorter rows.
    property bool compact: false
    // The order, the open row and the price note live with the view, here.
    property alias presenter: list

    // A row has just opened: `model` is { name: the model identifier, provider: Provider.X }.
    // The row's place is rowRect(model).
    signal reveal(var model)

    // Where the row of `model` lies, in this item's coordinates; an empty rectangle when the
    // list has no such row.
    function rowRect(model) {
        for (let i = 0; i < rows.count; ++i) {
            const item = rows.itemAt(i)
            if (item && item.model === model.name && item.provider === model.provider)
                return root.mapFromItem(item, 0, 0, item.width, item.height)
        }
        return Qt.rect(0, 0, 0, 0)
    }

    spacing: 0

    ModelListPresenter {
        id: list
        store: Store
        shown: root.Window.window !== null && root.Window.window.visible
        onReveal: (model, provider) => {
            opened.model = { name: model, provider: provider }
            opened.restart()
        }
    }

    // The row has its full height once it has finished opening.
    Timer {
        id: opened
        property var model
        interval: Motion.reduced ? 0 : 200
        onTriggered: root.reveal(model)
    }

    ModelListHeader {
        presenter: list
        Layout.fillWidth: true
        Layout.rightMargin: 6
        Layout.bottomMargin: 7
    }

    // The rows reach 7 points past the header on each side; their own padding takes it back.
    // Every row exists, in a column whose height is their sum: a list view sized to its
    // content height makes only the rows inside that height and estimates the rest, so each
    // pass of the dashboard's layout made more rows and a new estimate, a polish loop on a
    // home of a few dozen models. The model updates rows in place, so a change of period
    // makes or drops only the rows it adds or removes.
    Column {
        id: column
        visible: !list.empty
        Layout.fillWidth: true
        Layout.leftMargin: -7
        Layout.rightMargin: -7
        Repeater {
            id: rows
            model: list.rows
            delegate: ModelRow {
                width: column.width
                compact: root.compact
                onToggled: list.toggle(index)
            }
        }
    }

    Text {
        visible: list.empty
        Layout.fillWidth: true
        Layout.minimumHeight: 62
        text: "No activity this period"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Metrics.bodySize
        color: Palette.secondary
    }
}
