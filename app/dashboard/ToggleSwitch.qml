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

    indicator: Item {
        width: control.width
        height: control.height

        // Off: the foreground colour faintly, so the track shows on any group background.
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Palette.primary
            opacity: 0.14
        }
        // On: the accent colour, fading in over the off track.
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Palette.accent
            opacity: control.checked ? 1 : 0
            Behavior on opacity {
                enabled: !Motion.reduced
                NumberAnimation { duration: 150 }
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: Palette.accent
            opacity: 0.5
            visible: control.visualFocus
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
            radius: height / 2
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
