// A segmented capsule of text options in the period switcher's look, its selection sliding.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick

Rectangle {
    id: root

    // The options' labels in order, and the selected one's position (-1: none).
    property var options: []
    property int currentIndex: -1
    // The user picked the option at `index`, which is not the selected one.
    signal activated(int index)

    readonly property real inset: 2
    readonly property real optionWidth: (width - 2 * inset) / Math.max(1, options.length)
    property int hoveredIndex: -1

    implicitWidth: 216
    implicitHeight: 26
    radius: height / 2
    color: Palette.track
    activeFocusOnTab: true
    Accessible.role: Accessible.PageTabList

    function choose(index: int) {
        if (index >= 0 && index < options.length && index !== currentIndex)
            activated(index)
    }

    Keys.onLeftPressed: choose(currentIndex - 1)
    Keys.onRightPressed: choose(currentIndex + 1)

    // The pointer's tint, under the capsule, which hides it on the selected option.
    Repeater {
        model: root.options.length
        delegate: Rectangle {
            required property int index
            x: root.inset + index * root.optionWidth
            y: root.inset
            width: root.optionWidth
            height: root.height - 2 * root.inset
            radius: height / 2
            color: Palette.primary
            opacity: 0.05
            visible: root.hoveredIndex === index
        }
    }

    SelectionCapsule {
        visible: root.currentIndex >= 0
        x: root.inset + root.currentIndex * root.optionWidth
        y: root.inset
        width: root.optionWidth
        height: root.height - 2 * root.inset
        Behavior on x {
            enabled: !Motion.reduced
            NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
        }
    }

    Row {
        x: root.inset
        y: root.inset
        Repeater {
            model: root.options
            delegate: Item {
                id: option
                required property string modelData
                required property int index

                objectName: "option" + index
                width: root.optionWidth
                height: root.height - 2 * root.inset
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.selectable: true
                Accessible.selected: index === root.currentIndex
                Accessible.onPressAction: root.choose(index)

                Text {
                    anchors.centerIn: parent
                    text: option.modelData
                    font.pixelSize: Metrics.smallSize
                    color: Palette.text
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: root.hoveredIndex = option.index
                    onExited: if (root.hoveredIndex === option.index) root.hoveredIndex = -1
                    onClicked: root.choose(option.index)
                }
            }
        }
    }

    // Keyboard focus: a ring in the accent colour around the capsule.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: height / 2
        color: "transparent"
        border.width: 2
        border.color: Palette.accent
        opacity: 0.5
        visible: root.activeFocus
    }
}
