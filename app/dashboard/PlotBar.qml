// One stacked bar of the activity chart: Claude Code at the bottom, Codex on top, each read
// out on its own by screen readers.
import Brimwell
import QtQuick
import QtQuick.Shapes

Shape {
    id: bar

    required property real barX
    required property real barWidth
    required property string claudePath
    required property string codexPath
    required property real barOpacity
    required property bool claudeShown
    required property bool codexShown
    required property string claudeLabel
    required property string claudeValue
    required property string codexLabel
    required property string codexValue

    x: barX
    width: barWidth
    opacity: barOpacity

    ShapePath {
        strokeWidth: -1
        fillColor: Palette.claude
        PathSvg { path: bar.claudePath }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: Palette.codex
        PathSvg { path: bar.codexPath }
    }

    Item {
        visible: bar.claudeShown
        Accessible.role: Accessible.StaticText
        Accessible.name: bar.claudeLabel
        Accessible.description: bar.claudeValue
    }
    Item {
        visible: bar.codexShown
        Accessible.role: Accessible.StaticText
        Accessible.name: bar.codexLabel
        Accessible.description: bar.codexValue
    }
}
