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

    Row {
        anchors.bottom: parent.bottom
        spacing: bars.spacing
        Repeater {
            model: bars.bars
            delegate: Shape {
                id: bar
                required property string claudePath
                required property string codexPath
                required property string stubPath
                required property string accessibleLabel
                required property string accessibleValue
                required property string toolTip

                width: bars.barWidth
                height: root.height
                Accessible.role: Accessible.StaticText
                Accessible.name: accessibleLabel
                Accessible.description: accessibleValue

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
                ShapePath {
                    strokeWidth: -1
                    fillColor: Palette.emptyBar
                    PathSvg { path: bar.stubPath }
                }
                HoverHandler { id: hover }
                ToolTip.visible: hover.hovered
                ToolTip.delay: 500
                ToolTip.text: bar.toolTip
            }
        }
    }
}
