// A sheet's plate over its window: the surface, rounded, with a hairline edge and a shadow.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick

Item {
    Accessible.ignored: true

    // The shadow: rounded plates growing outwards, each fainter than the one inside it.
    Repeater {
        model: 6
        delegate: Rectangle {
            required property int index
            anchors.fill: parent
            anchors.margins: -(index + 1) * 2
            anchors.topMargin: -(index + 1) * 2 + 4
            anchors.bottomMargin: -(index + 1) * 2 - 4
            radius: 12 + (index + 1) * 2
            color: "black"
            opacity: 0.035
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        border.width: 1
        border.color: Palette.rule
        gradient: Gradient {
            GradientStop { position: 0; color: Palette.surface }
            GradientStop { position: 1; color: Palette.lowerSurface }
        }
    }
}
