// A bordered text button ("Open Brimwell", "Refresh", "OK").
import Brimwell
import QtQuick
import QtQuick.Controls.Basic

AbstractButton {
    id: control

    property bool prominent: false

    implicitWidth: label.implicitWidth + 22
    implicitHeight: 24
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()

    background: Rectangle {
        radius: 6
        color: control.prominent ? Palette.accent : Palette.selection
        border.width: control.prominent ? 0 : 0.5
        border.color: Palette.rule
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Palette.primary
            opacity: control.down ? 0.1 : 0
        }
    }
    contentItem: Text {
        id: label
        text: control.text
        font.pixelSize: Metrics.bodySize
        color: control.prominent ? "white" : Palette.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    states: State {
        when: !control.enabled
        PropertyChanges { control.opacity: 0.4 }
    }
}
