// The activity section: the period's total (tokens or estimated cost), a chip per provider,
// and the stacked bar chart of the period, or why there is none.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

ColumnLayout {
    id: root

    // Height of the chart area, given by the dashboard.
    property real plotHeight: 189
    // The hovered bucket and whether the breakdown is open live with the view, here.
    property alias presenter: activity

    spacing: 0

    ActivityPresenter {
        id: activity
        store: Store
        shown: root.Window.window !== null && root.Window.window.visible
    }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true
        ActivityHeadline {
            presenter: activity
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 4
        }
        PeriodSwitcher {
            options: activity.periods
            selection: activity.period
            compact: false
            onChosen: days => activity.choosePeriod(days)
        }
    }

    RowLayout {
        spacing: 16
        Layout.fillWidth: true
        Layout.topMargin: 8
        // Room for the clear button, shown or not: the chart must not move when a chip
        // filters.
        Layout.minimumHeight: clearFilter.implicitHeight
        Row {
            spacing: 16
            Repeater {
                model: activity.chips
                delegate: ProviderChip {
                    objectName: "chip" + provider
                    onClicked: activity.toggleProvider(provider)
                }
            }
        }
        IconButton {
            id: clearFilter
            objectName: "clearFilter"
            visible: activity.controls.filtered
            implicitWidth: 20
            implicitHeight: 20
            symbol: "xmark.circle.fill"
            symbolSize: 14
            toolTip: "Clear filter"
            Accessible.name: "Clear filter"
            onClicked: activity.clearFilter()
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 2
        }
        Text {
            visible: activity.controls.pointShown
            text: activity.controls.pointDate
            font.pixelSize: Metrics.bodySize
            color: Palette.muted
        }
        PeriodButton {
            visible: !activity.controls.pointShown
            presenter: activity
        }
    }

    // No price for anything in the period: offer tokens instead.
    ColumnLayout {
        visible: activity.showsNoPricing
        spacing: 8
        Layout.fillWidth: true
        Layout.minimumHeight: root.plotHeight + 18
        Item { Layout.fillHeight: true }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "No pricing available for this selection"
            font.pixelSize: Metrics.bodySize
            font.weight: Font.DemiBold
            color: Palette.text
        }
        TextButton {
            Layout.alignment: Qt.AlignHCenter
            text: "Show tokens"
            onClicked: activity.showTokens()
        }
        Item { Layout.fillHeight: true }
    }

    Plot {
        objectName: "plot"
        visible: activity.showsChart
        chart: activity.plot
        Layout.fillWidth: true
        Layout.preferredHeight: root.plotHeight
        Layout.topMargin: 18
        Layout.leftMargin: 3
        Layout.rightMargin: 3
    }

    Item {
        visible: activity.showsEmpty
        Layout.fillWidth: true
        Layout.minimumHeight: root.plotHeight + 18
        implicitHeight: empty.implicitHeight
        ActivityEmpty {
            id: empty
            presenter: activity
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
        }
    }
}
