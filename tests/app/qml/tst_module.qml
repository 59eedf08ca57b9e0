// Every view of the module loads against the store, draws a frame, and warns of nothing.
import Brimwell
import BrimwellTest
import QtQuick
import QtTest

Item {
    id: stage

    width: 800
    height: 700

    // Presenters for the views that are handed one.
    TotalsBreakdown { id: totals }
    TokenTableModel { id: table }
    PlotPresenter { id: chart }
    ModelListPresenter { id: modelList; store: Store }
    ActivityPresenter { id: activity; store: Store }

    TestCase {
        name: "Module"
        when: windowShown

        // What the views that need them are given by their parents.
        readonly property var required: ({
            "ActivityEmpty.qml": { presenter: activity },
            "ActivityHeadline.qml": { presenter: activity },
            "Breakdown.qml": { totals: totals },
            "MiniBars.qml": { period: 7 },
            "ModelBreakdown.qml": { totals: totals },
            "ModelListHeader.qml": { presenter: modelList },
            "ModelRow.qml": {
                index: 0, provider: Provider.Codex, model: "gpt-6.2-sol", name: "GPT‑6.2 Sol",
                share: 0.4, percent: "40%", tokens: "12.3K", cost: "$1.20", expanded: true,
                ruleBelow: true, accessibleLabel: "Codex, GPT‑6.2 Sol, 12,345 tokens, $1.20 API estimate",
                accessibleDescription: "Expanded. Hide token breakdown", breakdown: totals
            },
            "PeriodButton.qml": { presenter: activity },
            "Plot.qml": { chart: chart },
            "PlotBar.qml": {
                barX: 10, barWidth: 20, claudeShown: true, codexShown: false,
                claudeLabel: "Claude Code, Tue", claudeValue: "300 tokens", codexLabel: "Codex, Tue",
                codexValue: "0 tokens"
            },
            "PriceCoverage.qml": { totals: totals },
            "ProviderChip.qml": {
                provider: Provider.Claude, name: "Claude Code", value: "1.2K", valueShown: true,
                labelOpacity: 1, accessibleLabel: "Claude Code, 1,234 tokens", selected: false,
                toolTip: "Show only Claude Code"
            },
            "PlanDetail.qml": { provider: Provider.Codex },
            "PlanSummary.qml": { provider: Provider.Codex },
            "TokenRow.qml": { title: "Output", value: "1,234", share: "12%" },
            "TokenTable.qml": { table: table },
            "ProviderRow.qml": {
                index: 0, provider: Provider.Claude, name: "Claude Code", hasLimit: true,
                value: "63% left", message: "", fraction: 0.63, limitLabel: "5 hours",
                resets: "Resets in 2h", stale: true,
                staleLabel: "Limit data is over two hours old", expanded: true, chevron: "chevron.up",
                detailLines: ["Resets Dec 10 at 5:00 PM"], hasPlan: true,
                lastReported: "Last reported Dec 10 at 1:00 PM",
                accessibleDescription: "Expanded. Hide subscription details"
            }
        })

        function init() {
            failOnWarning(/.*/)
        }

        function test_loads_data() {
            verify(Module.files.length > 10, "the module's files are listed")
            return Module.files.map(file => ({ tag: file, file: file }))
        }

        function test_loads(data) {
            const component = Qt.createComponent("qrc:/Brimwell/" + data.file)
            compare(component.status, Component.Ready, component.errorString())
            const view = createTemporaryObject(component, stage, required[data.file] || {})
            verify(view, data.file)
            // Windows draw in their own frame; dialogs are neither items nor windows.
            if (view instanceof Window) {
                view.visible = true
                waitForRendering(view.contentItem)
            } else if (view instanceof Item) {
                waitForRendering(view)
            }
        }
    }
}
