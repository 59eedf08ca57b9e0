// The raised capsule under the selected option of a segmented control.
import Brimwell
import QtQuick

Item {
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        radius: height / 2
        color: "black"
        opacity: 0.12
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Palette.selection
        border.width: 0.5
        border.color: "#0f000000"
    }
}
