// The limits section of the dashboard: a card per provider with a rule between them.
import Brimwell
import QtQuick
import QtQuick.Layouts

RowLayout {
    spacing: 21

    PlanSummary {
        provider: Provider.Claude
        Layout.fillWidth: true
    }
    Rectangle {
        implicitWidth: 1
        implicitHeight: 65
        color: Palette.rule
        Accessible.ignored: true
    }
    PlanSummary {
        provider: Provider.Codex
        Layout.fillWidth: true
    }
}
