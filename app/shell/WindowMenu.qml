// One menu of the window's menu bar, drawn in the palette, each entry with its shortcut.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Menu {
    id: menu

    topPadding: 5
    bottomPadding: 5
    leftPadding: 5
    rightPadding: 5

    background: Rectangle {
        implicitWidth: 250
        radius: 8
        color: Palette.selection
        border.width: 1
        border.color: Palette.rule
    }

    delegate: MenuItem {
        id: entry

        implicitHeight: 26
        leftPadding: 10
        rightPadding: 10

        contentItem: RowLayout {
            spacing: 24
            Text {
                text: entry.text
                font.pixelSize: Metrics.bodySize
                color: entry.highlighted ? "white" : Palette.text
                Layout.fillWidth: true
            }
            Text {
                text: entry.action.shortcut ?? ""
                font.pixelSize: Metrics.smallSize
                color: entry.highlighted ? "white" : Palette.muted
            }
        }
        background: Rectangle {
            radius: 5
            color: Palette.accent
            visible: entry.highlighted
        }
        states: State {
            when: !entry.enabled
            PropertyChanges { entry.opacity: 0.4 }
        }
    }
}
