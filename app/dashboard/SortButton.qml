// A column title of the model list that orders the rows; a chevron marks the active order.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic

AbstractButton {
    id: control

    // Whether the rows are in this button's order.
    property bool active: false
    property string toolTip

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    baselineOffset: title.y + title.baselineOffset
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.selectable: true
    Accessible.selected: active
    Accessible.onPressAction: control.clicked()
    ToolTip.visible: hovered
    ToolTip.delay: Metrics.toolTipDelay
    ToolTip.text: toolTip

    contentItem: Row {
        id: label
        spacing: 4
        Symbol {
            visible: control.active
            anchors.verticalCenter: title.verticalCenter
            width: 9
            height: 9
            name: "chevron.down"
            color: Palette.muted
        }
        Text {
            id: title
            text: control.text
            font.pixelSize: Metrics.bodySize
            color: Palette.muted
        }
    }
}
