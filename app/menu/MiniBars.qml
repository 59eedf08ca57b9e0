// The small bar chart of one menu period; the charts of the other periods wait hidden, so a
// change of period fades the new one in, rising into place, while the old one fades out.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes

Item {
    id: root

    // 1, 7 or 30: which period this chart draws.
    required property int period

    Accessible.role: Accessible.Chart
    Accessible.name: bars.accessibleName
    Accessible.ignored: !bars.current
    enabled: bars.current
    opacity: 0
    y: 4

    MiniBarsPresenter {
        id: bars
        store: Store
        shown: root.Window.window !== null && root.Window.window.visible
        period: root.period
        chartWidth: root.width
        chartHeight: root.height
    }

    states: State {
        name: "current"
        when: bars.current
        PropertyChanges { root.opacity: 1; root.y: 0 }
    }
    transitions: Transition {
        enabled: !Motion.reduced
        NumberAnimation { properties: "opacity,y"; duration: 260; easing.type: Easing.OutCubic }
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillColor: Palette.claude
            PathSvg { path: bars.claudePath }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: Palette.codex
            PathSvg { path: bars.codexPath }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: Palette.emptyBar
            PathSvg { path: bars.stubPath }
        }
    }

    // One element per bar for screen readers.
    Repeater {
        model: bars.bars
        delegate: Item {
            required property real barX
            required property real barWidth
            required property string accessibleLabel
            required property string accessibleValue

            x: barX
            width: barWidth
            height: root.height
            Accessible.role: Accessible.StaticText
            Accessible.name: accessibleLabel
            Accessible.description: accessibleValue
        }
    }

    HoverHandler {
        id: pointer
        onPointChanged: bars.hover(point.position.x)
        onHoveredChanged: if (!hovered) bars.leave()
    }
    ToolTip.visible: pointer.hovered && bars.toolTip.length > 0
    ToolTip.delay: Metrics.quickToolTipDelay
    ToolTip.text: bars.toolTip
}
