// A provider's chip under the activity headline: its colour, name and share; a click shows
// only that provider, or both again.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic

AbstractButton {
    id: chip

    required property int provider
    required property string name
    required property string value
    required property bool valueShown
    required property real labelOpacity
    required property string accessibleLabel
    required property bool selected
    required property string toolTip

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: accessibleLabel
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: chip.clicked()
    ToolTip.visible: hovered
    ToolTip.delay: Metrics.toolTipDelay
    ToolTip.text: toolTip

    contentItem: Row {
        id: label
        spacing: 5
        opacity: chip.labelOpacity
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 9
            height: 9
            radius: 4.5
            color: Palette.provider(chip.provider)
        }
        Text {
            text: chip.name
            font.pixelSize: Metrics.bodySize
            color: Palette.muted
        }
        RollingText {
            visible: chip.valueShown
            text: chip.value
            font.pixelSize: Metrics.bodySize
            font.weight: Font.Medium
            color: Palette.text
        }
    }
}
