// A table of token counts by kind with their shares, the reasoning inside the output, and the
// total.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Layouts

ColumnLayout {
    id: root

    required property TokenTableModel table
    property real fontSize: Metrics.smallSize

    spacing: 6

    Repeater {
        model: root.table
        delegate: TokenRow {
            Layout.fillWidth: true
            fontSize: root.fontSize
        }
    }

    // Under "Output", with its count in the count column above.
    RowLayout {
        visible: root.table.reasoningShown
        spacing: 8
        Layout.fillWidth: true
        Layout.rightMargin: 49
        Row {
            spacing: 4
            Layout.fillWidth: true
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                name: "arrow.turn.down.right"
                color: Palette.muted
            }
            CopyableText {
                text: "Includes reasoning"
                font.pixelSize: Metrics.footnoteSize
                color: Palette.muted
            }
        }
        CopyableText {
            text: root.table.reasoning
            font.pixelSize: Metrics.footnoteSize
            color: Palette.muted
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Palette.rule
        Accessible.ignored: true
    }

    TokenRow {
        Layout.fillWidth: true
        title: "Total tokens"
        value: root.table.total
        share: root.table.totalShare
        fontSize: root.fontSize
        weight: Font.DemiBold
    }
}
