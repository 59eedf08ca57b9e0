// What a screen reader finds of one bar of the activity chart: its Claude Code segment and its
// Codex segment, each read out on its own. The bars themselves are drawn by the chart.
import Brimwell
import QtQuick

Item {
    id: bar

    required property real barX
    required property real barWidth
    required property bool claudeShown
    required property bool codexShown
    required property string claudeLabel
    required property string claudeValue
    required property string codexLabel
    required property string codexValue

    x: barX
    width: barWidth

    Item {
        visible: bar.claudeShown
        anchors.fill: parent
        Accessible.role: Accessible.StaticText
        Accessible.name: bar.claudeLabel
        Accessible.description: bar.claudeValue
    }
    Item {
        visible: bar.codexShown
        anchors.fill: parent
        Accessible.role: Accessible.StaticText
        Accessible.name: bar.codexLabel
        Accessible.description: bar.codexValue
    }
}
