// A pop-up menu button: the chosen option beside an up-down chevron, over a menu of options.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes

ComboBox {
    id: control

    implicitWidth: 200
    implicitHeight: 24
    leftPadding: 10
    rightPadding: 28
    font.pixelSize: Metrics.bodySize
    hoverEnabled: true
    Accessible.description: displayText

    background: Rectangle {
        radius: 6
        color: Palette.selection
        border.width: control.visualFocus ? 2 : 0.5
        border.color: control.visualFocus ? Palette.accent : Palette.rule
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Palette.primary
            opacity: control.down ? 0.1 : 0
        }
    }

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: Palette.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    // Two small chevrons, one up and one down: the menu opens over the button.
    indicator: Shape {
        x: control.width - width - 9
        y: (control.height - height) / 2
        width: 7
        height: 11
        ShapePath {
            strokeColor: Palette.secondary
            strokeWidth: 1.4
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 0.5; startY: 3.5
            PathLine { x: 3.5; y: 0.5 }
            PathLine { x: 6.5; y: 3.5 }
            PathMove { x: 0.5; y: 7.5 }
            PathLine { x: 3.5; y: 10.5 }
            PathLine { x: 6.5; y: 7.5 }
        }
    }

    delegate: ItemDelegate {
        id: item
        required property string modelData
        required property int index

        width: ListView.view.width
        implicitHeight: 24
        leftPadding: 24
        rightPadding: 12
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled

        background: Rectangle {
            radius: 4
            color: Palette.accent
            visible: item.highlighted
        }
        contentItem: Text {
            text: item.modelData
            font: control.font
            color: item.highlighted ? "white" : Palette.text
            verticalAlignment: Text.AlignVCenter
        }
        // The check beside the chosen option.
        Shape {
            x: 8
            y: (item.height - height) / 2
            width: 10
            height: 8
            visible: item.index === control.currentIndex
            ShapePath {
                strokeColor: item.highlighted ? "white" : Palette.text
                strokeWidth: 1.6
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: 1; startY: 4.5
                PathLine { x: 3.8; y: 7 }
                PathLine { x: 9; y: 1 }
            }
        }
    }

    popup: Popup {
        y: control.height + 4
        width: Math.max(control.width, contentItem.implicitWidth + leftPadding + rightPadding)
        padding: 4
        contentItem: ListView {
            implicitHeight: contentHeight
            implicitWidth: control.implicitContentWidth + 36
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            interactive: false
        }
        background: Rectangle {
            radius: 8
            color: Palette.surface
            border.width: 0.5
            border.color: Palette.rule
        }
    }
}
