// The activity chart: a stacked bar per bucket, value grid lines with labels on the trailing
// side, date labels below, and the bucket under the pointer.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    required property PlotPresenter chart

    // Room for the date labels under the plot area, and for half a value label above it.
    readonly property real dateHeight: 5 + dateMetrics.height
    readonly property real topInset: Math.ceil(dateMetrics.height / 2)
    // The value labels' column is as wide as its widest label.
    readonly property real valueWidth: Math.ceil(chart.tickLabels.reduce(
        (widest, label) => Math.max(widest, valueMetrics.advanceWidth(label)), 0))

    Accessible.role: Accessible.Chart
    Accessible.name: chart.valueName

    TextMetrics {
        id: dateMetrics
        font.pixelSize: Metrics.smallSize
        text: "Mar"
    }

    FontMetrics {
        id: valueMetrics
        font.pixelSize: Metrics.smallSize
    }

    Item {
        id: area
        objectName: "plotArea"
        y: root.topInset
        width: Math.max(0, root.width - root.valueWidth - 6)
        height: Math.max(0, root.height - root.topInset - root.dateHeight)

        Binding { target: root.chart; property: "plotWidth"; value: area.width }
        Binding { target: root.chart; property: "plotHeight"; value: area.height }

        Repeater {
            model: root.chart.ticks
            delegate: Shape {
                id: line
                required property real offset
                required property int strokeStyle
                // Centred on its value: the line is one point thick.
                y: offset - 0.5
                width: area.width
                height: 1
                ShapePath {
                    strokeColor: Palette.rule
                    strokeWidth: 1
                    strokeStyle: line.strokeStyle
                    dashPattern: [3, 2]
                    fillColor: "transparent"
                    startX: 0
                    startY: 0.5
                    PathLine { x: line.width; y: 0.5 }
                }
            }
        }

        // Every bar in one shape, dimmed while one is hovered; the hovered one again on top.
        Shape {
            anchors.fill: parent
            opacity: root.chart.barsOpacity
            ShapePath {
                strokeWidth: -1
                fillColor: Palette.claude
                PathSvg { path: root.chart.claudeBars }
            }
            ShapePath {
                strokeWidth: -1
                fillColor: Palette.codex
                PathSvg { path: root.chart.codexBars }
            }
        }
        Shape {
            x: root.chart.highlightX
            width: root.chart.highlightWidth
            height: parent.height
            ShapePath {
                strokeWidth: -1
                fillColor: Palette.claude
                PathSvg { path: root.chart.highlightClaude }
            }
            ShapePath {
                strokeWidth: -1
                fillColor: Palette.codex
                PathSvg { path: root.chart.highlightCodex }
            }
        }

        // For screen readers, an element per segment, made only while one listens.
        Repeater {
            model: root.chart.accessibilityActive ? root.chart.bars : null
            delegate: PlotBar {
                height: area.height
            }
        }

        // Over an empty chart: why it is empty.
        Item {
            visible: root.chart.capsuleShown
            anchors.centerIn: parent
            width: capsuleText.implicitWidth + 26
            height: capsuleText.implicitHeight + 14
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Palette.selection
                opacity: 0.85
                border.width: 0.5
                border.color: Palette.rule
            }
            Text {
                id: capsuleText
                anchors.centerIn: parent
                text: root.chart.capsuleText
                font.pixelSize: Metrics.smallSize
                color: Palette.text
            }
        }
    }

    Repeater {
        model: root.chart.ticks
        delegate: Text {
            required property real offset
            required property string label
            x: area.width + 6
            // Vertically centred on its grid line.
            y: area.y + offset - height / 2
            text: label
            font.pixelSize: Metrics.smallSize
            color: Palette.muted
            Accessible.ignored: true
        }
    }

    Repeater {
        model: root.chart.labels
        delegate: Text {
            id: date
            required property real centre
            required property string label
            required property bool emphasized
            x: centre - width / 2
            y: area.y + area.height + 5
            text: label
            font.pixelSize: Metrics.smallSize
            color: Palette.muted
            Accessible.ignored: true
            states: State {
                when: date.emphasized
                PropertyChanges { date.font.weight: Font.DemiBold; date.color: Palette.text }
            }
        }
    }

    MouseArea {
        objectName: "plotHover"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        onEntered: root.chart.hoverAt(mouseX - area.x, mouseY - area.y)
        onPositionChanged: mouse => root.chart.hoverAt(mouse.x - area.x, mouse.y - area.y)
        onExited: root.chart.hoverEnded()
    }
}
