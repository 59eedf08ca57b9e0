// The window's shortcuts, its own and its menus', while a selectable number of a model's
// breakdown has the focus; the ways the focus leaves such a text; the menu bar after a menu
// was closed with Escape.
import Brimwell
import QtQuick
import QtTest

Item {
    id: stage

    Component {
        id: windowComponent
        MainWindow {
            width: 788
            height: 650
        }
    }

    TestCase {
        name: "MainWindow"
        when: windowShown

        property var window: null

        function init() {
            failOnWarning(/.*/)
            // The breakdown opens, and the list scrolls to it, at once.
            Motion.reduced = true
            window = createTemporaryObject(windowComponent, stage)
            window.show()
            window.requestActivate()
            tryVerify(() => window.active)
            waitForRendering(window.contentItem)
        }

        function cleanup() {
            Motion.reduced = false
            Store.showPreferences = false
        }

        // The first text under `item` (depth first) whose text is `text`.
        function textItem(item, text) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.selectByMouse !== undefined && child.text === text) return child
                const found = textItem(child, text)
                if (found) return found
            }
            return null
        }

        // Expands the first model row and clicks the total of its token breakdown, which
        // takes the focus as it would under the pointer.
        function focusANumber() {
            const row = findChild(window.contentItem, "modelRow0")
            verify(row, "a model row")
            mouseClick(row, row.width / 2, 10)
            tryVerify(() => row.expanded)
            const number = textItem(row, row.breakdown.table.total)
            verify(number, "the breakdown's total")
            tryVerify(() => number.height > 0 && number.visible)
            // Where the breakdown's opening and the scroll that reveals it end.
            let last = -1
            tryVerify(() => {
                const y = number.mapToItem(window.contentItem, 0, 0).y
                const settled = y === last && y > 0 && y + number.height < window.contentItem.height
                last = y
                return settled
            }, 5000, "the number in sight")
            mouseClick(number)
            tryVerify(() => number.activeFocus)
            return number
        }

        function test_shortcuts_with_a_number_focused_data() {
            return [
                { tag: "a menu's: Settings…", key: ",", done: () => Store.showPreferences },
                { tag: "a menu's: Close Window", key: "w", done: () => !window.visible },
            ]
        }

        function test_shortcuts_with_a_number_focused(data) {
            focusANumber()
            keyClick(data.key, Qt.ControlModifier)
            tryVerify(data.done, 2000, data.tag + " ran")
        }


        function test_escape_lets_the_focus_go() {
            const number = focusANumber()
            number.selectAll()
            keyClick(Qt.Key_Escape)
            verify(!number.activeFocus, "Escape leaves the text")
            compare(number.selectedText, "", "and clears its selection")
            keyClick(",", Qt.ControlModifier)
            tryVerify(() => Store.showPreferences)
        }

        function test_a_click_elsewhere_takes_the_focus() {
            const number = focusANumber()
            // The empty band of the window left of the sections.
            mouseClick(window.contentItem, 8, window.contentItem.height / 2)
            verify(!number.activeFocus, "the click took the focus from the text")
        }

        // The pointer over the titles, as a person moves it (the views run with hover on).
        function test_menu_titles_after_escape_data() {
            return [
                { tag: "the same title", again: 1 },
                { tag: "another title", again: 2 },
            ]
        }

        function test_menu_titles_after_escape(data) {
            const bar = window.menuBar
            const file = bar.itemAt(1)
            compare(file.text, "File")
            mouseMove(file)
            mouseClick(file)
            tryVerify(() => bar.menuAt(1).opened)
            // Closed with the pointer still over its title.
            keyClick(Qt.Key_Escape)
            tryVerify(() => !bar.menuAt(1).visible)
            const title = bar.itemAt(data.again)
            mouseMove(title)
            mouseClick(title)
            const menu = bar.menuAt(data.again)
            tryVerify(() => menu.opened, 1000, "a click opens the menu, not only a highlight")
            wait(100)
            verify(menu.opened, "and it stays open")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.visible)
        }

        function test_pointer_moves_between_open_menus() {
            const bar = window.menuBar
            mouseMove(bar.itemAt(1))
            mouseClick(bar.itemAt(1))
            tryVerify(() => bar.menuAt(1).opened)
            mouseMove(bar.itemAt(2))
            tryVerify(() => bar.menuAt(2).opened)
            verify(!bar.menuAt(1).opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !bar.menuAt(2).visible)
        }
    }
}
