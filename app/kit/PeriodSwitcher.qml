// A segmented capsule of day counts with a selection capsule that slides between options.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick

Rectangle {
    id: root

    property alias options: switcher.options
    property alias selection: switcher.selection
    property alias compact: switcher.compact
    // The user picked another option than the selected one.
    signal chosen(int days)

    implicitWidth: switcher.width
    implicitHeight: switcher.height
    radius: height / 2
    color: Palette.track
    Accessible.role: Accessible.PageTabList
    Accessible.name: switcher.accessibleName

    PeriodSwitcherModel {
        id: switcher
        onChosen: days => root.chosen(days)
    }

    // The selected option's capsule, under the labels; it slides when the selection changes.
    SelectionCapsule {
        visible: switcher.selectedIndex >= 0
        x: switcher.selectionX
        y: switcher.inset
        width: switcher.optionWidth
        height: switcher.optionHeight
        Behavior on x {
            enabled: !Motion.reduced
            NumberAnimation { duration: switcher.slideDuration; easing.type: Easing.OutCubic }
        }
    }

    Row {
        x: switcher.inset
        y: switcher.inset
        Repeater {
            model: switcher
            delegate: Item {
                id: option
                required property int days
                required property string label
                required property bool selected
                required property bool tinted

                objectName: "period" + days
                width: switcher.optionWidth
                height: switcher.optionHeight
                Accessible.role: Accessible.PageTab
                Accessible.name: label
                Accessible.selectable: true
                Accessible.selected: selected
                Accessible.onPressAction: switcher.choose(days)

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Palette.primary
                    opacity: 0.05
                    visible: option.tinted
                }
                Text {
                    anchors.centerIn: parent
                    text: option.label
                    font.pixelSize: switcher.fontSize
                    color: Palette.text
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: switcher.hovered = option.days
                    onExited: switcher.leave(option.days)
                    onClicked: switcher.choose(option.days)
                }
            }
        }
    }
}
