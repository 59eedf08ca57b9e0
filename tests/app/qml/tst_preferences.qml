// The settings sheet against the store: its switches and pickers write the store, and OK,
// Escape, Return and Rebuild Index close it.
import Brimwell
import QtQuick
import QtTest

Item {
    id: stage

    width: 600
    height: 700

    Component {
        id: sheetComponent
        Preferences {}
    }

    SignalSpy {
        id: dismissed
        signalName: "dismissed"
    }

    TestCase {
        name: "Preferences"
        when: windowShown

        property var sheet

        function init() {
            failOnWarning(/.*/)
            sheet = createTemporaryObject(sheetComponent, stage)
            verify(sheet)
            dismissed.clear()
            dismissed.target = sheet
            tryVerify(() => sheet.activeFocus, 2000, "the sheet takes the keyboard when it opens")
        }

        function cleanup() {
            // The store outlives each case; put back what the cases change.
            Store.auto = true
            Store.appearance = AppearanceMode.System
            Store.bar = 1
            Store.used = false
            Store.notifyAt = 90
            Store.notifyResets = true
        }

        function test_sheet_has_its_size_and_counts() {
            compare(sheet.width, 490)
            compare(sheet.height, 686)
            verify(sheet.presenter.hasCounts)
            compare(sheet.presenter.counts, "2 files \u00B7 3 responses")
            verify(!sheet.presenter.hasLoginMessage)
        }

        function test_refresh_switch_writes_the_store() {
            const toggle = findChild(sheet, "auto")
            verify(toggle)
            verify(toggle.checked)
            mouseClick(toggle)
            tryCompare(Store, "auto", false)
            verify(!toggle.checked)
            mouseClick(toggle)
            tryCompare(Store, "auto", true)
            Store.auto = false
            verify(!toggle.checked, "the switch follows the store")
        }

        function test_appearance_segments_write_the_store() {
            const control = findChild(sheet, "appearance")
            compare(control.currentIndex, 0)
            mouseClick(findChild(control, "option2"))
            tryCompare(Store, "appearance", AppearanceMode.Dark)
            compare(control.currentIndex, 2)
            mouseClick(findChild(control, "option1"))
            tryCompare(Store, "appearance", AppearanceMode.Light)
        }

        function test_menu_bar_pop_up_writes_the_store() {
            const popUp = findChild(sheet, "bar")
            compare(popUp.currentIndex, 1)
            compare(popUp.displayText, "Icon and token count")
            mouseClick(popUp)
            tryVerify(() => popUp.popup.opened)
            const list = popUp.popup.contentItem
            tryVerify(() => list.itemAtIndex(2) !== null)
            mouseClick(list.itemAtIndex(2))
            tryCompare(Store, "bar", 2)
            tryVerify(() => !popUp.popup.visible)
            compare(popUp.displayText, "Icon and most-used limit")
        }

        function test_usage_indicators_pop_up_follows_the_store() {
            const popUp = findChild(sheet, "used")
            compare(popUp.displayText, "Remaining")
            Store.used = true
            compare(popUp.displayText, "Used")
        }

        function test_sheet_fits_its_content_and_scrolls_only_when_short() {
            const form = findChild(sheet, "form")
            verify(!form.interactive, "everything fits at the sheet's own height")
            sheet.maximumHeight = 500
            compare(sheet.height, 500)
            verify(form.interactive, "in a short window the form scrolls")
        }

        function test_notification_picker_and_switch_write_the_store() {
            const popUp = findChild(sheet, "notifyAt")
            compare(popUp.displayText, "At 10% left")
            mouseClick(popUp)
            tryVerify(() => popUp.popup.opened)
            const list = popUp.popup.contentItem
            tryVerify(() => list.itemAtIndex(0) !== null)
            mouseClick(list.itemAtIndex(0))
            tryCompare(Store, "notifyAt", 0)
            compare(popUp.displayText, "Off")
            Store.notifyAt = 75
            compare(popUp.displayText, "At 25% left")
            Store.used = true
            compare(popUp.displayText, "At 75% used")

            const toggle = findChild(sheet, "notifyResets")
            verify(toggle.checked)
            mouseClick(toggle)
            tryCompare(Store, "notifyResets", false)
        }

        function test_escape_return_and_ok_dismiss() {
            keyClick(Qt.Key_Escape)
            compare(dismissed.count, 1)
            keyClick(Qt.Key_Return)
            compare(dismissed.count, 2)
            keyClick(Qt.Key_Enter)
            compare(dismissed.count, 3)
            mouseClick(findChild(sheet, "ok"))
            compare(dismissed.count, 4)
        }

        function test_keys_reach_the_sheet_past_focused_controls() {
            const popUp = findChild(sheet, "used")
            popUp.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(dismissed.count, 1, "Return presses OK even on a pop-up button")
            keyClick(Qt.Key_Space)
            tryVerify(() => popUp.popup.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !popUp.popup.visible)
            compare(dismissed.count, 1, "Escape closes the open menu only")
            keyClick(Qt.Key_Space)
            tryVerify(() => popUp.popup.opened)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(Store, "used", true)
            compare(dismissed.count, 1, "Return picks in the open menu")
            tryVerify(() => !popUp.popup.visible)

            findChild(sheet, "auto").forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(dismissed.count, 2)
            const appearance = findChild(sheet, "appearance")
            appearance.forceActiveFocus()
            keyClick(Qt.Key_Right)
            compare(Store.appearance, AppearanceMode.Light)
            keyClick(Qt.Key_Return)
            compare(dismissed.count, 3)
        }

        function test_rebuild_runs_a_rebuild_and_dismisses() {
            const rebuild = findChild(sheet, "rebuild")
            tryVerify(() => rebuild.enabled)
            mouseClick(rebuild)
            compare(dismissed.count, 1)
            verify(Store.loading)
            verify(Store.rebuilding)
            verify(!rebuild.enabled, "no second rebuild while it runs")
            tryVerify(() => !Store.loading, 20000)
            verify(rebuild.enabled)
            compare(sheet.presenter.counts, "2 files \u00B7 3 responses")
        }
    }
}
