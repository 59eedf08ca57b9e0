// The model list's header: its title and count, the two orders and how the estimate works.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

RowLayout {
    id: header

    required property ModelListPresenter presenter

    spacing: 14

    Row {
        spacing: 6
        Layout.alignment: Qt.AlignBaseline
        baselineOffset: title.baselineOffset
        Text {
            id: title
            text: "Models"
            font.pixelSize: Metrics.titleSize
            font.weight: Font.DemiBold
            font.letterSpacing: -0.3
            color: Palette.text
        }
        Text {
            anchors.baseline: title.baseline
            text: header.presenter.count
            font.pixelSize: Metrics.calloutSize
            font.weight: Font.Medium
            color: Palette.muted
        }
    }
    Item {
        Layout.fillWidth: true
    }
    Item {
        Layout.preferredWidth: 100
        Layout.alignment: Qt.AlignBaseline
        implicitHeight: tokens.implicitHeight
        baselineOffset: tokens.baselineOffset
        SortButton {
            id: tokens
            objectName: "sortByTokens"
            anchors.right: parent.right
            active: header.presenter.byTokens
            text: "Tokens"
            toolTip: "Sort by token count, highest first"
            Accessible.name: "Sort by tokens"
            onClicked: header.presenter.byCost = false
        }
    }
    Item {
        Layout.preferredWidth: 127
        Layout.alignment: Qt.AlignBaseline
        implicitHeight: cost.implicitHeight
        baselineOffset: cost.baselineOffset
        Row {
            anchors.right: parent.right
            spacing: 5
            SortButton {
                id: cost
                objectName: "sortByCost"
                active: header.presenter.byCost
                text: "API estimate"
                toolTip: "Sort by estimated cost, highest first"
                Accessible.name: "Sort by API estimate"
                onClicked: header.presenter.byCost = true
            }
            IconButton {
                id: info
                objectName: "priceNoteButton"
                anchors.verticalCenter: cost.verticalCenter
                implicitWidth: 17
                implicitHeight: 17
                symbol: "info.circle"
                symbolSize: 13
                toolTip: "How the estimate works"
                Accessible.name: "How the estimate works"
                onClicked: header.presenter.explanation = true

                WindowPopover {
                    objectName: "priceNotePopover"
                    visible: header.presenter.explanation
                    onClosed: header.presenter.explanation = false
                    contentItem: PriceNote {}
                }
            }
        }
    }
}
