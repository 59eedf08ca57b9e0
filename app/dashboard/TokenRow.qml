// A line of a token table: the kind of token, its count, and its share of the table; drawn on
// the selection's colour while the table has it among the rows selected.
import Brimwell
import QtQuick
import QtQuick.Layouts

Item {
    id: row

    required property string title
    required property string value
    required property string share
    property real fontSize: Metrics.smallSize
    property int weight: Font.Normal
    property bool selected: false

    // The text of the line at `x` (in this item's coordinates), or null between them.
    function cellAt(x) {
        return line.childAt(x - line.x, line.height / 2)
    }

    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight

    // Half the table's spacing above and below, so that rows selected together join.
    Rectangle {
        x: -4
        y: -3
        width: row.width + 8
        height: row.height + 6
        radius: 4
        color: Palette.accent
        opacity: 0.22
        visible: row.selected
        Accessible.ignored: true
    }

    RowLayout {
        id: line

        anchors.fill: parent
        spacing: 10

        CopyableText {
            Layout.fillWidth: true
            Layout.minimumWidth: 40
            text: row.title
            font.pixelSize: row.fontSize
            font.weight: row.weight
        }
        CopyableText {
            text: row.value
            font.pixelSize: row.fontSize
            font.weight: row.weight
        }
        CopyableText {
            Layout.preferredWidth: 39
            horizontalAlignment: TextInput.AlignRight
            text: row.share
            font.pixelSize: row.fontSize
            font.weight: row.weight
            color: Palette.muted
        }
    }
}
