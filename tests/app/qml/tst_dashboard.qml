// The whole dashboard against a store with a few days of usage: the settings sheet opens and
// closes with the store, and an export goes through the save panel, cancelled, written, or
// failed with the alert.
import Brimwell
import QtQuick
import QtTest

Item {
    width: 788
    height: 650

    Dashboard {
        id: dashboard
        anchors.fill: parent
    }

    TestCase {
        name: "Dashboard"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
        }

        function cleanup() {
            Store.showPreferences = false
            Store.failure = ""
        }

        function saveDialog() {
            // Qt's own file dialog opens here, and the offscreen platform says that it cannot
            // pass the dialog's size hints on to a window system.
            ignoreWarning("This plugin does not support propagateSizeHints()")
            const dialog = findChild(dashboard, "saveDialog")
            verify(dialog, "the save panel")
            return dialog
        }

        function test_settings_sheet_follows_the_store() {
            verify(!findChild(dashboard, "sheet"), "no sheet at first")
            Store.showPreferences = true
            tryVerify(() => findChild(dashboard, "sheet") !== null)
            const sheet = findChild(dashboard, "sheet")
            sheet.dismissed()
            tryCompare(Store, "showPreferences", false)
        }

        function test_export_cancelled_in_the_save_panel() {
            verify(Store.canExport, "the fixture has usage this week")
            const dialog = saveDialog()
            Store.exportUsage()
            tryVerify(() => dialog.visible)
            compare(dialog.title, "Export Usage by Day and Model")
            verify(String(dialog.selectedFile).endsWith("d.csv"), String(dialog.selectedFile))
            dialog.reject()
            tryVerify(() => !dialog.visible)
            verify(!Store.exporting)
            compare(Store.failure, "")
        }

        function test_export_written_where_the_panel_says() {
            const dialog = saveDialog()
            Store.exportUsage()
            tryVerify(() => dialog.visible)
            dialog.accept()
            tryVerify(() => !Store.exporting, 10000)
            compare(Store.failure, "", "the file in the proposed folder was written")
        }

        function test_a_failed_write_shows_the_alert_until_dismissed() {
            const dialog = saveDialog()
            Store.exportUsage()
            tryVerify(() => dialog.visible)
            // The answer a panel gives for a folder that is gone by the time it is written.
            Store.saveExport("file:///nonexistent-brimwell-folder/usage.csv")
            dialog.reject()
            tryCompare(Store, "failure",
                       "The folder no longer exists. Choose another folder and try again.", 10000)
            const alert = findChild(dashboard, "exportAlert")
            tryVerify(() => alert.visible)
            alert.close()
            tryCompare(Store, "failure", "")
        }
    }
}
