// A borderless button showing one symbol (or a spinner while busy), with a hover highlight.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic

AbstractButton {
    id: control

    property string symbol
    property real symbolSize: 15
    property color symbolColor: Palette.muted
    property bool busy: false
    property string toolTip

    implicitWidth: 24
    implicitHeight: 24
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.onPressAction: control.clicked()

    background: HoverLine {
        radius: 6
        hovered: control.hovered
    }
    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            width: control.symbolSize
            height: control.symbolSize
            name: control.symbol
            color: control.symbolColor
            visible: !control.busy
        }
        Spinner {
            anchors.centerIn: parent
            visible: control.busy
        }
    }

    ToolTip.visible: hovered && toolTip.length > 0
    ToolTip.delay: 700
    ToolTip.text: toolTip

    states: State {
        when: !control.enabled
        PropertyChanges { control.opacity: 0.35 }
    }
}
