// The popover's window: the quick menu, sized to its content.
import Brimwell
import QtQuick

Window {
    id: window

    title: "Brimwell"
    width: menu.implicitWidth
    height: menu.implicitHeight
    color: Palette.lowerSurface

    QuickMenu {
        id: menu
        anchors.fill: parent
        onCloseRequested: window.close()
        onQuitRequested: ShellCommands.quit()
    }

    Shortcut {
        sequence: StandardKey.Cancel
        onActivated: window.close()
    }
}
