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

    // A hairline around the edge: without a compositor's shadow the popover would melt into a
    // window of the same colour behind it.
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: Palette.rule
    }

    Shortcut {
        sequence: StandardKey.Cancel
        onActivated: window.close()
    }

    // The popover takes the keyboard when it opens, so the dashboard's menu no longer sees the
    // keys: "Show Menu Bar Summary" has to work here too, where it closes the popover again.
    Shortcut {
        sequence: "Ctrl+1"
        onActivated: ShellCommands.toggleSummary()
    }
    // "Show Brimwell" likewise: it closes the popover and shows the window.
    Shortcut {
        sequence: "Ctrl+0"
        onActivated: ShellCommands.present()
    }
}
