// A borderless button showing one symbol (or a spinner while busy), with a hover highlight.
// Its tooltip shows also while it is unavailable, to say why.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic

Item {
    id: root

    property string symbol
    property real symbolSize: 15
    property color symbolColor: Palette.muted
    property bool busy: false
    // Whether the button can be pressed; `enabled` stays on so that the tooltip still shows.
    property bool active: true
    property string toolTip
    property string accessibleName
    signal clicked()

    implicitWidth: 24
    implicitHeight: 24

    AbstractButton {
        id: control

        anchors.fill: parent
        enabled: root.active
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Accessible.name: root.accessibleName
        Accessible.description: root.toolTip
        Accessible.onPressAction: control.clicked()
        onClicked: root.clicked()

        background: HoverLine {
            radius: 6
            hovered: control.hovered
        }
        contentItem: Item {
            Symbol {
                anchors.centerIn: parent
                width: root.symbolSize
                height: root.symbolSize
                name: root.symbol
                color: root.symbolColor
                visible: !root.busy
            }
            Spinner {
                anchors.centerIn: parent
                visible: root.busy
            }
        }

        states: State {
            when: !control.enabled
            PropertyChanges { control.opacity: 0.35 }
        }
    }

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && root.toolTip.length > 0
    ToolTip.delay: Metrics.toolTipDelay
    ToolTip.text: root.toolTip
}
