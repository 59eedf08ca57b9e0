// A provider's card in the limits section: a ring of its most relevant window, the plan, the
// reset countdown; a click opens the plan's details below the card.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes

AbstractButton {
    id: card

    required property int provider

    hoverEnabled: true
    leftPadding: 7
    rightPadding: 7
    topPadding: 6
    bottomPadding: 6
    Accessible.role: Accessible.Button
    Accessible.name: summary.accessibleLabel
    Accessible.description: summary.summary
    Accessible.onPressAction: card.clicked()
    ToolTip.visible: hovered && !detail.opened
    ToolTip.delay: Metrics.toolTipDelay
    ToolTip.text: "Show limits, usage pace, and last update"

    PlanSummaryPresenter {
        id: summary
        store: Store
        shown: card.Window.window !== null && card.Window.window.visible
        provider: card.provider
    }

    onClicked: detail.open()

    background: HoverLine {
        hovered: card.hovered
    }

    contentItem: RowLayout {
        spacing: 17

        // The ring, in a 74-point square with 4 points around it.
        Item {
            Layout.preferredWidth: 82
            Layout.preferredHeight: 82
            Shape {
                id: ring
                x: 4
                y: 4
                width: 74
                height: 74
                ShapePath {
                    strokeColor: Palette.provider(card.provider)
                    strokeWidth: 7
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap
                    PathAngleArc {
                        centerX: 37
                        centerY: 37
                        radiusX: 33.5
                        radiusY: 33.5
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
                opacity: 0.16
            }
            Shape {
                x: 4
                y: 4
                width: 74
                height: 74
                visible: summary.hasLimit
                ShapePath {
                    strokeColor: Palette.provider(card.provider)
                    strokeWidth: 7
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: 37
                        centerY: 37
                        radiusX: 33.5
                        radiusY: 33.5
                        startAngle: -90
                        sweepAngle: summary.sweep
                    }
                }
            }
            Column {
                anchors.centerIn: parent
                visible: summary.hasLimit
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: summary.percent
                    font.pixelSize: Metrics.gaugeSize
                    font.weight: Font.DemiBold
                    font.letterSpacing: -0.6
                    color: Palette.text
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 15
                    width: Math.min(implicitWidth, 56)
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: summary.unit
                    font.pixelSize: Metrics.smallSize
                    color: Palette.muted
                }
            }
            Symbol {
                anchors.centerIn: parent
                visible: !summary.hasLimit
                name: "clock.badge.questionmark"
                color: Palette.secondary
                width: 22
                height: 22
            }
        }

        ColumnLayout {
            objectName: "cardText"
            spacing: 4
            RowLayout {
                spacing: 6
                Layout.bottomMargin: 1
                Mark {
                    provider: card.provider
                    size: 23
                }
                Text {
                    text: summary.name
                    font.pixelSize: Metrics.cardTitleSize
                    font.weight: Font.DemiBold
                    font.letterSpacing: -0.4
                    color: Palette.text
                }
            }
            RowLayout {
                spacing: 5
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    // A long plan name must not widen the card past its half of the row: it
                    // asks for at most 180 points and takes more only where there is room.
                    Layout.preferredWidth: Math.min(implicitWidth, 180)
                    // Layouts round widths down to whole points; a fraction less would elide.
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: summary.firstLine
                    elide: Text.ElideRight
                    font.pixelSize: Metrics.calloutSize
                    color: Palette.muted
                }
                Text {
                    visible: summary.hasMore
                    Layout.leftMargin: 3
                    text: summary.more
                    font.pixelSize: Metrics.smallSize
                    font.weight: Font.Medium
                    color: Palette.muted
                }
            }
            RowLayout {
                spacing: 4
                Symbol {
                    visible: summary.stale
                    name: "clock.badge.exclamationmark"
                    color: Palette.orange
                    implicitWidth: 14
                    implicitHeight: 14
                }
                Text {
                    visible: summary.hasLimit
                    text: summary.resets
                    font.pixelSize: Metrics.calloutSize
                    color: Palette.muted
                }
                Text {
                    visible: !summary.hasLimit
                    text: "How to update"
                    font.pixelSize: Metrics.calloutSize
                    color: Palette.text
                }
            }
        }

        // The card's spare width, right of the text: with none, a layout spreads it between
        // the ring, the text and the chevron, so a wide window opens a gap after the ring.
        Item {
            Layout.fillWidth: true
        }

        Symbol {
            name: "chevron.right"
            color: Palette.muted
            opacity: 0.7
            implicitWidth: 11
            implicitHeight: 11
        }
    }

    WindowPopover {
        id: detail
        // Centred under the card.
        offsetX: (card.width - implicitWidth) / 2
        contentItem: PlanDetail {
            provider: card.provider
        }
    }
}
