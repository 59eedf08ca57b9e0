// Every view of the module loads against the store, draws a frame, and warns of nothing.
import Brimwell
import BrimwellTest
import QtQuick
import QtTest

Item {
    id: stage

    width: 800
    height: 700

    TestCase {
        name: "Module"
        when: windowShown

        // What the views that need them are given by their parents.
        readonly property var required: ({
            "MiniBars.qml": { period: 7 },
            "PlanDetail.qml": { provider: Provider.Codex },
            "PlanSummary.qml": { provider: Provider.Codex },
            "ProviderRow.qml": {
                index: 0, provider: Provider.Claude, name: "Claude Code", hasLimit: true,
                value: "63% left", message: "", fraction: 0.63, limitLabel: "5 hours",
                resets: "Resets in 2h", stale: true, expanded: true, chevron: "chevron.up",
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
