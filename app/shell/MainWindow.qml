// The dashboard window: the menu bar, a header with the title and the window's buttons, and
// the dashboard. Closing it only hides it; the shell shows it again.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic

ApplicationWindow {
    id: window

    title: "Brimwell"
    minimumWidth: 686
    minimumHeight: 588
    color: Palette.surface
    palette.window: Palette.surface
    palette.windowText: Palette.text
    palette.base: Palette.selection
    palette.alternateBase: Palette.track
    palette.text: Palette.text
    palette.button: Palette.selection
    palette.buttonText: Palette.text
    palette.brightText: Palette.heading
    palette.highlight: Palette.accent
    palette.highlightedText: "white"
    palette.light: Palette.selection
    palette.midlight: Palette.track
    palette.mid: Palette.rule
    palette.dark: Palette.muted
    palette.shadow: Palette.primary
    palette.placeholderText: Palette.muted
    palette.toolTipBase: Palette.selection
    palette.toolTipText: Palette.text

    menuBar: MenuBar {
        id: bar

        // Whether a menu of the bar is open, not closing.
        readonly property bool menuOpen: brimwellMenu.opened || fileMenu.opened || windowMenu.opened

        background: Rectangle {
            color: Palette.surface
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Palette.rule
            }
        }
        delegate: MenuBarItem {
            id: title

            // The pointer moves from title to title while a menu is open, as in every menu
            // bar; otherwise it only points. A title under the pointer as Escape closes its
            // menu would keep the bar opening menus on hover, and the click on another
            // title would close the menu the pointer had just opened.
            hoverEnabled: bar.menuOpen

            contentItem: Text {
                text: title.text
                font.pixelSize: Metrics.bodySize
                color: Palette.text
            }
            background: Rectangle {
                radius: 5
                color: Palette.primary
                opacity: 0.08
                visible: title.highlighted
            }
        }

        WindowMenu {
            id: brimwellMenu
            title: "Brimwell"
            Action {
                text: "About Brimwell"
                onTriggered: about.open()
            }
            MenuSeparator {}
            Action {
                text: "Settings…"
                shortcut: "Ctrl+,"
                enabled: ShellCommands.settingsEnabled
                onTriggered: ShellCommands.openSettings()
            }
            MenuSeparator {}
            Action {
                text: "Hide Brimwell"
                shortcut: "Ctrl+H"
                onTriggered: ShellCommands.hideWindow()
            }
            Action {
                text: "Quit Brimwell"
                shortcut: "Ctrl+Q"
                onTriggered: ShellCommands.quit()
            }
        }
        WindowMenu {
            id: fileMenu
            title: "File"
            Action {
                text: "Refresh"
                shortcut: "Ctrl+R"
                enabled: ShellCommands.refreshEnabled
                onTriggered: ShellCommands.refresh()
            }
            Action {
                text: "Export CSV…"
                shortcut: "Ctrl+E"
                enabled: ShellCommands.exportEnabled
                onTriggered: ShellCommands.exportUsage()
            }
            MenuSeparator {}
            Action {
                text: "Close Window"
                shortcut: "Ctrl+W"
                onTriggered: window.close()
            }
        }
        WindowMenu {
            id: windowMenu
            title: "Window"
            Action {
                text: "Minimize"
                shortcut: "Ctrl+M"
                onTriggered: window.showMinimized()
            }
            Action {
                text: "Show Brimwell"
                shortcut: "Ctrl+0"
                onTriggered: ShellCommands.present()
            }
            Action {
                text: "Show Menu Bar Summary"
                shortcut: "Ctrl+1"
                onTriggered: ShellCommands.toggleSummary()
            }
        }
    }

    header: WindowHeader {}

    Dashboard {
        anchors.fill: parent
    }

    // Drawn like the export's alert: a rounded plate with its edge, and a real "OK" button.
    Dialog {
        id: about

        anchors.centerIn: parent
        modal: true
        padding: 20
        title: "About Brimwell"
        background: SheetBackground {}
        header: Text {
            leftPadding: 20
            topPadding: 20
            text: about.title
            font.pixelSize: Metrics.windowTitleSize
            font.weight: Font.DemiBold
            color: Palette.text
            Accessible.role: Accessible.Heading
        }
        footer: Item {
            implicitHeight: ok.implicitHeight + 20
            TextButton {
                id: ok
                anchors.right: parent.right
                anchors.rightMargin: 20
                width: 72
                text: "OK"
                prominent: true
                onClicked: about.accept()
            }
        }
        Column {
            spacing: 6
            Text {
                text: ShellCommands.version
                font.pixelSize: Metrics.bodySize
                font.weight: Font.DemiBold
                color: Palette.text
            }
            Text {
                text: "Token usage, estimated cost and subscription limits of Claude Code and Codex on this computer."
                width: 320
                wrapMode: Text.Wrap
                font.pixelSize: Metrics.smallSize
                color: Palette.muted
            }
        }
    }
}
