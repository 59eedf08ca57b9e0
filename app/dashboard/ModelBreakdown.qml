// A model's token breakdown, under its expanded row: the token table beside its responses,
// cache share and estimate.
import Brimwell
import QtQuick
import QtQuick.Layouts

Item {
    id: root

    required property TotalsBreakdown totals

    implicitHeight: content.implicitHeight + 4 + 15

    RowLayout {
        id: content
        x: 34
        y: 4
        width: root.width - 34 - 29
        spacing: 20

        TokenTable {
            objectName: "tokenTable"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            table: root.totals.table
        }
        Rectangle {
            Layout.fillHeight: true
            implicitWidth: 1
            color: Palette.rule
            Accessible.ignored: true
        }
        ColumnLayout {
            spacing: 6
            Layout.preferredWidth: 204
            Layout.alignment: Qt.AlignTop
            SummaryLine {
                Layout.fillWidth: true
                title: "Responses"
                value: root.totals.requests
            }
            SummaryLine {
                visible: root.totals.cacheShown
                Layout.fillWidth: true
                title: "Input from cache"
                value: root.totals.cacheShare
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Palette.rule
                Accessible.ignored: true
            }
            SummaryLine {
                Layout.fillWidth: true
                title: "API estimate"
                value: root.totals.estimate
            }
            PriceCoverage {
                Layout.fillWidth: true
                totals: root.totals
            }
        }
    }
}
