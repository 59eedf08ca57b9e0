// A number that rolls to its new value: the old text slides up and fades as the new one rises.
import Brimwell
import QtQuick

Item {
    id: root

    property string text
    property alias font: shown.font
    property color color: Palette.text

    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight
    baselineOffset: shown.baselineOffset
    clip: true

    Text {
        id: leaving
        font: shown.font
        color: root.color
        opacity: 0
    }
    Text {
        id: shown
        color: root.color
    }

    Component.onCompleted: shown.text = root.text
    onTextChanged: {
        if (shown.text === root.text)
            return
        leaving.text = shown.text
        shown.text = root.text
        // Off screen (a closed window) a roll would only keep the process awake.
        if (Motion.reduced || root.Window.window === null || !root.Window.window.visible) {
            roll.stop()
            return
        }
        roll.restart()
    }

    ParallelAnimation {
        id: roll
        readonly property real distance: shown.implicitHeight * 0.6
        NumberAnimation { target: leaving; property: "y"; from: 0; to: -roll.distance; duration: 260; easing.type: Easing.OutCubic }
        NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: 200 }
        NumberAnimation { target: shown; property: "y"; from: roll.distance; to: 0; duration: 260; easing.type: Easing.OutCubic }
        NumberAnimation { target: shown; property: "opacity"; from: 0; to: 1; duration: 260 }
        onStopped: {
            leaving.opacity = 0
            shown.y = 0
            shown.opacity = 1
        }
    }
}
