// The activity section and the model list against a store with a few days of usage: the
// chart follows the pointer, chips filter, the breakdowns open, a model row expands.
import Brimwell
import QtQuick
import QtTest

Item {
    width: 622
    height: 900

    Activity {
        id: activity
        width: 622
        plotHeight: 189
    }
    ModelList {
        id: models
        y: activity.height + 20
        width: 622
        compact: false
    }

    // Where the tests paste what the views copied.
    TextInput {
        id: pasted
        y: 880
    }

    SignalSpy {
        id: revealed
        target: models
        signalName: "reveal"
    }

    TestCase {
        name: "DashboardContent"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
        }

        function cleanup() {
            activity.presenter.hover = -1
            activity.presenter.composition = false
            models.presenter.explanation = false
            Store.clearFilter()
            Store.cost = false
        }

        function test_hovering_the_chart_reads_out_the_bucket() {
            const presenter = activity.presenter
            verify(presenter.showsChart, "the week has usage")
            const plot = findChild(activity, "plot")
            const area = findChild(plot, "plotArea")
            verify(area.width > 0 && area.height > 0)
            const total = presenter.headline.value
            const bars = presenter.plot.count
            compare(bars, 7)
            // The pointer over the last bar: the newest day has usage of both providers.
            const column = area.width / bars
            mouseMove(plot, area.x + column * 6.5, area.y + area.height / 2)
            tryCompare(presenter, "hover", 6)
            verify(presenter.controls.pointShown)
            verify(presenter.headline.value !== total, "the headline reads that day")
            // Within the same bar the hover stays; off the plot area it goes.
            mouseMove(plot, area.x + column * 6.2, area.y + 4)
            compare(presenter.hover, 6)
            mouseMove(plot, area.x + area.width + 2, area.y + area.height / 2)
            tryCompare(presenter, "hover", -1)
            compare(presenter.headline.value, total)
        }

        function test_chip_filters_and_clear_button_restores() {
            const codex = findChild(activity, "chip" + Provider.Codex)
            verify(codex)
            const plot = findChild(activity, "plot")
            const top = plot.y
            mouseClick(codex)
            tryVerify(() => activity.presenter.controls.filtered)
            const clear = findChild(activity, "clearFilter")
            verify(clear.visible)
            waitForRendering(activity)
            compare(plot.y, top, "the clear button does not push the chart down")
            mouseClick(clear)
            tryVerify(() => !activity.presenter.controls.filtered)
            verify(!clear.visible)
            waitForRendering(activity)
            compare(plot.y, top)
        }

        function test_period_breakdown_opens_in_a_popover() {
            const button = findChild(activity, "breakdownButton")
            verify(button.enabled)
            const popover = findChild(button, "breakdownPopover")
            verify(!popover.visible)
            mouseClick(button)
            tryVerify(() => popover.opened)
            verify(activity.presenter.composition)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !activity.presenter.composition)
        }

        function test_cost_toggle() {
            const before = activity.presenter.headline.unit
            Store.cost = true
            tryVerify(() => activity.presenter.headline.unit === "API estimate")
            Store.cost = false
            compare(activity.presenter.headline.unit, before)
        }

        function test_model_row_expands_and_reveals_itself() {
            verify(!models.presenter.empty)
            const row = findChild(models, "modelRow0")
            verify(row)
            verify(!row.expanded)
            const before = row.height
            revealed.clear()
            mouseClick(row, row.width / 2, 10)
            tryVerify(() => row.expanded)
            tryCompare(revealed, "count", 1)
            const model = revealed.signalArguments[0][0]
            compare(model.name, row.model)
            compare(model.provider, row.provider)
            tryVerify(() => row.height > before, 2000, "the breakdown opened below the row")
            const place = models.rowRect(model)
            verify(place.height >= row.height - 1, "rowRect finds the row")
            mouseClick(row, row.width / 2, 10)
            tryVerify(() => !row.expanded)
            tryVerify(() => row.height === before)
            compare(revealed.count, 1, "collapsing reveals nothing")
        }

        function test_price_note_opens_from_the_header() {
            const button = findChild(models, "priceNoteButton")
            const popover = findChild(button, "priceNotePopover")
            mouseClick(button)
            tryVerify(() => popover.opened)
            verify(models.presenter.explanation)
            const openai = findChild(popover.contentItem, "openaiPricing")
            compare(openai.url, "https://openai.com/api/pricing/")
            compare(findChild(popover.contentItem, "anthropicPricing").url,
                    "https://www.anthropic.com/pricing#api")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !models.presenter.explanation)
        }

        // A point in the text of `column` of row `row` of a model's token table (the total
        // row's index is the table's count), `fraction` of the way across it.
        function cellPoint(table, row, column, fraction) {
            const text = table.rowItem(row).children[1].children[column]
            return text.mapToItem(table, text.width * fraction, text.height / 2)
        }

        // Drags from `a` to `b` and copies what that selected.
        function dragAndCopy(table, a, b) {
            mousePress(table, a.x, a.y)
            mouseMove(table, (a.x + b.x) / 2, (a.y + b.y) / 2, -1, Qt.LeftButton)
            mouseMove(table, b.x, b.y, -1, Qt.LeftButton)
            mouseRelease(table, b.x, b.y)
            keyClick("c", Qt.ControlModifier)
            pasted.text = ""
            pasted.paste()
            return pasted.text
        }

        function test_dragging_across_cells_copies_rows_as_text() {
            Motion.reduced = true
            const row = findChild(models, "modelRow0")
            const collapsed = row.height
            mouseClick(row, row.width / 2, 10)
            tryVerify(() => row.expanded)
            const table = findChild(row, "tokenTable")
            verify(table)
            waitForRendering(table)
            const tokens = row.breakdown.table
            const total = tokens.rowCount()

            compare(dragAndCopy(table, cellPoint(table, 1, 0, 0.5), cellPoint(table, 1, 2, 0.5)),
                    tokens.rowsText(1, 1), "along a row: the row")
            verify(pasted.text.startsWith("Cache reads\t"), pasted.text)
            compare(dragAndCopy(table, cellPoint(table, 0, 0, 0.5),
                                cellPoint(table, total, 2, 0.5)).split("\n").length,
                    total + 1, "down the table: every row and the total")
            verify(pasted.text.endsWith("Total tokens\t" + tokens.total + "\t100%"), pasted.text)
            compare(dragAndCopy(table, cellPoint(table, total, 1, 0), cellPoint(table, total, 1, 1)),
                    tokens.total, "within one number: that number")
            mouseClick(row, row.width / 2, 10)
            tryVerify(() => !row.expanded)
            tryCompare(row, "height", collapsed, 2000, "the row closes again")
            Motion.reduced = false
        }
    }
}
