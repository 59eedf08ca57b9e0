// An on/off switch: a capsule track, in the accent colour when on, with a white knob.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic

Switch {
    id: control

    implicitWidth: 36
    implicitHeight: 20
    padding: 0
    spacing: 0
    hoverEnabled: true

    indicator: Rectangle {
        width: control.width
        height: control.height
        radius: height / 2
        color: control.checked ? Palette.accent : Palette.rule
        border.width: control.visualFocus ? 2 : 0
        border.color: Palette.accent
        Behavior on color {
            enabled: !Motion.reduced
            ColorAnimation { duration: 150 }
        }

        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            width: parent.height - 4
            height: width
            radius: width / 2
            color: "white"
            border.width: 0.5
            border.color: "#26000000"
            Behavior on x {
                enabled: !Motion.reduced
                NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Palette.primary
            opacity: control.down ? 0.08 : 0
        }
    }
    contentItem: Item {}

    states: State {
        when: !control.enabled
        PropertyChanges { control.opacity: 0.4 }
    }
}
