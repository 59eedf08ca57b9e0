// The popover's content: the period's tokens, each provider's limits, and the way to the
// dashboard, the settings and out.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Rectangle {
    id: root

    // The shell closes the popover, and quits the application.
    signal closeRequested()
    signal quitRequested()

    implicitWidth: 340
    implicitHeight: content.implicitHeight + 2 * 19
    gradient: Gradient {
        GradientStop { position: 0; color: Palette.surface }
        GradientStop { position: 1; color: Palette.lowerSurface }
    }

    // Exposed for the picture tool and tests: which row is expanded lives here, with the view.
    property alias presenter: menu

    QuickMenuPresenter {
        id: menu
        store: Store
        shown: root.Window.window !== null && root.Window.window.visible
    }

    ColumnLayout {
        id: content
        x: 19
        y: 19
        width: root.width - 2 * 19
        spacing: 0

        // Header: the period, the time of the last refresh, and a refresh button.
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            PeriodSwitcher {
                options: [1, 7, 30]
                selection: menu.period
                compact: true
                onChosen: days => menu.selectPeriod(days)
            }
            Item {
                Layout.fillWidth: true
            }
            // Always in the row, empty until the first refresh: a Text that turns visible in
            // a layout while its window is hidden can keep the place it had when hidden.
            Text {
                text: menu.updatedTime
                font.pixelSize: Metrics.smallSize
                color: Palette.muted
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                Accessible.name: menu.updatedAccessibleLabel
                ToolTip.visible: timeHover.hovered
                ToolTip.delay: Metrics.toolTipDelay
                ToolTip.text: menu.updatedToolTip
                HoverHandler { id: timeHover }
            }
            IconButton {
                implicitWidth: 22
                implicitHeight: 22
                symbol: "arrow.clockwise"
                symbolSize: 14
                busy: menu.refreshBusy
                active: menu.refreshEnabled
                toolTip: "Refresh local usage"
                accessibleName: "Refresh local usage"
                onClicked: menu.refresh()
            }
        }

        // Before the first refresh: its progress.
        ColumnLayout {
            visible: !menu.hasSnapshot
            spacing: 0
            Layout.fillWidth: true
            ProgressLine {
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                value: menu.progress
                Accessible.name: "Reading usage…"
            }
            Text {
                text: "Reading usage…"
                font.pixelSize: Metrics.bodySize
                color: Palette.secondary
            }
        }

        // Once there is a snapshot: the tokens, the warning, and a row per provider.
        ColumnLayout {
            visible: menu.hasSnapshot
            spacing: 0
            Layout.fillWidth: true
            MenuTokens {
                Layout.fillWidth: true
            }
            RowLayout {
                visible: menu.incomplete
                spacing: 5
                Layout.fillWidth: true
                Layout.topMargin: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: "Totals may be incomplete"
                Symbol {
                    name: "exclamationmark.triangle"
                    color: Palette.muted
                    implicitWidth: 13
                    implicitHeight: 13
                }
                Text {
                    Layout.fillWidth: true
                    text: "Totals may be incomplete"
                    font.pixelSize: Metrics.smallSize
                    color: Palette.muted
                }
            }
            SectionRule {
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.bottomMargin: 8
            }
            Repeater {
                model: menu.rows
                delegate: ProviderRow {
                    objectName: "providerRow" + index
                    Layout.fillWidth: true
                    Layout.leftMargin: -8
                    Layout.rightMargin: -8
                    Layout.bottomMargin: 6
                    onClicked: menu.toggle(index)
                }
            }
        }

        SectionRule {
            Layout.fillWidth: true
            Layout.topMargin: 2
        }

        // Footer: the dashboard, the settings, quit.
        RowLayout {
            spacing: 6
            Layout.fillWidth: true
            Layout.topMargin: 12
            TextButton {
                text: "Open Brimwell"
                onClicked: {
                    root.closeRequested()
                    menu.openDashboard(false)
                }
            }
            Item {
                Layout.fillWidth: true
            }
            IconButton {
                symbol: "gearshape"
                toolTip: "Settings"
                accessibleName: "Settings"
                onClicked: {
                    root.closeRequested()
                    menu.openDashboard(true)
                }
            }
            IconButton {
                symbol: "power"
                toolTip: "Quit Brimwell"
                accessibleName: "Quit Brimwell"
                onClicked: root.quitRequested()
            }
        }
    }
}
