// The token breakdown of the whole period, shown in a popover from the activity section.
import Brimwell
import QtQuick
import QtQuick.Layouts

Rectangle {
    id: root

    required property TotalsBreakdown totals

    implicitWidth: 370
    implicitHeight: content.implicitHeight + 36
    radius: 12
    gradient: Gradient {
        GradientStop { position: 0; color: Palette.surface }
        GradientStop { position: 1; color: Palette.lowerSurface }
    }

    ColumnLayout {
        id: content
        x: 18
        y: 18
        width: root.width - 36
        spacing: 13

        RowLayout {
            Layout.fillWidth: true
            CopyableText {
                Layout.fillWidth: true
                text: "Token breakdown"
                font.pixelSize: Metrics.bodySize
                font.weight: Font.DemiBold
            }
            CopyableText {
                text: root.totals.responses
                color: Palette.secondary
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Palette.rule
            Accessible.ignored: true
        }
        TokenTable {
            Layout.fillWidth: true
            table: root.totals.table
            fontSize: Metrics.bodySize
        }
        CopyableText {
            visible: root.totals.cacheShown
            Layout.fillWidth: true
            text: root.totals.cacheSentence
            wrapMode: TextInput.Wrap
            color: Palette.secondary
        }
        RowLayout {
            Layout.fillWidth: true
            CopyableText {
                Layout.fillWidth: true
                text: "API estimate"
                font.pixelSize: Metrics.bodySize
            }
            CopyableText {
                text: root.totals.estimate
                font.pixelSize: Metrics.bodySize
                font.weight: Font.Medium
            }
        }
        PriceCoverage {
            Layout.fillWidth: true
            totals: root.totals
        }
    }
}
