// The quick menu against a store with a day of usage: rows expand, the period switches.
import Brimwell
import QtQuick
import QtTest

Item {
    width: 400
    height: 800

    QuickMenu {
        id: menu
    }

    TestCase {
        name: "QuickMenu"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
        }

        function test_provider_row_expands_and_collapses() {
            const row = findChild(menu, "providerRow1")
            verify(row, "the Codex row")
            compare(row.name, "Codex")
            compare(row.value, "63% left")
            verify(!row.expanded)
            const before = row.height
            mouseClick(row)
            tryVerify(() => row.expanded)
            tryVerify(() => row.height > before, 2000, "the details open below the limit")
            mouseClick(row)
            tryVerify(() => !row.expanded)
        }

        function test_period_switcher_changes_the_menu_period() {
            compare(Store.menuPeriod, MenuPeriod.Today)
            const week = findChild(menu, "period7")
            verify(week)
            mouseClick(week)
            tryCompare(Store, "menuPeriod", MenuPeriod.Week)
            mouseClick(week)
            compare(Store.menuPeriod, MenuPeriod.Week, "the selected option does nothing")
            mouseClick(findChild(menu, "period1"))
            tryCompare(Store, "menuPeriod", MenuPeriod.Today)
        }
    }
}
