// The window's title-bar buttons: refresh, export the selected period, open the settings.
import Brimwell
import QtQuick

Row {
    id: root
    spacing: 3
    rightPadding: 16

    WindowActionsPresenter {
        id: actions
        store: Store
        shown: root.Window.window !== null && root.Window.window.visible
    }

    IconButton {
        implicitWidth: 30
        implicitHeight: 30
        symbol: "arrow.clockwise"
        busy: actions.refreshBusy
        active: actions.refreshEnabled
        toolTip: actions.refreshToolTip
        accessibleName: "Refresh"
        onClicked: actions.refresh()
    }
    IconButton {
        implicitWidth: 30
        implicitHeight: 30
        symbol: "square.and.arrow.up"
        busy: actions.exportBusy
        active: actions.exportEnabled
        toolTip: actions.exportToolTip
        accessibleName: "Export CSV"
        onClicked: actions.exportUsage()
    }
    IconButton {
        implicitWidth: 30
        implicitHeight: 30
        symbol: "gearshape"
        toolTip: "Settings (Ctrl+,)"
        accessibleName: "Settings"
        onClicked: actions.openSettings()
    }
}
