// The limits section of the dashboard: a card per provider with a rule between them.
import Brimwell
import QtQuick
import QtQuick.Layouts

RowLayout {
    spacing: 21

    // Halves of the row whatever their texts: a layout grows its items from their preferred
    // widths, so cards sized by their texts would move the rule, and the text of both cards,
    // as a countdown shortens.
    PlanSummary {
        objectName: "card" + provider
        provider: Provider.Claude
        Layout.fillWidth: true
        Layout.preferredWidth: 0
    }
    Rectangle {
        implicitWidth: 1
        implicitHeight: 65
        color: Palette.rule
        Accessible.ignored: true
    }
    PlanSummary {
        objectName: "card" + provider
        provider: Provider.Codex
        Layout.fillWidth: true
        Layout.preferredWidth: 0
    }
}
