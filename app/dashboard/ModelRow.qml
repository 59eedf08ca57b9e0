// A model's row: its mark and name, its share of the period, tokens and estimate; a click
// expands its token breakdown below. Anchored rather than laid out: a list holds many rows.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic

Column {
    id: row

    required property int index
    required property int provider
    required property string model
    required property string name
    required property real share
    required property string percent
    required property string tokens
    required property string cost
    required property bool expanded
    required property bool ruleBelow
    required property string accessibleLabel
    required property string accessibleDescription
    required property TotalsBreakdown breakdown
    property bool compact: false

    // The row's button was clicked.
    signal toggled()

    objectName: "modelRow" + index

    Item {
        id: box
        width: row.width
        height: button.height + detail.height

        Rectangle {
            id: plate
            anchors.fill: parent
            radius: 10
            color: Palette.primary
            opacity: 0
        }

        // The row's button: a mouse area rather than a control, as a list holds many rows.
        Item {
            id: button
            width: parent.width
            height: row.compact ? 32 : 35
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: row.accessibleLabel
            Accessible.description: row.accessibleDescription
            Accessible.onPressAction: row.toggled()
            Keys.onSpacePressed: row.toggled()
            Keys.onReturnPressed: row.toggled()

            HoverLine {
                anchors.fill: parent
                hovered: area.containsMouse
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                onClicked: row.toggled()
            }
            Item {
                anchors.fill: parent
                anchors.leftMargin: 7
                anchors.rightMargin: 7
                Mark {
                    id: mark
                    anchors.verticalCenter: parent.verticalCenter
                    provider: row.provider
                    size: 19
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: mark.right
                    anchors.leftMargin: 9
                    width: Math.min(implicitWidth, 186 - 19 - 9)
                    text: row.name
                    elide: Text.ElideMiddle
                    font.pixelSize: Metrics.calloutSize
                    font.weight: Font.Medium
                    color: Palette.text
                }
                Meter {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 186 + 14
                    width: Math.max(55, percent.x - 14 - x)
                    height: 6
                    fraction: row.share
                    color: Palette.provider(row.provider)
                }
                Text {
                    id: percent
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: tokens.left
                    anchors.rightMargin: 14
                    width: 44
                    horizontalAlignment: Text.AlignRight
                    text: row.percent
                    font.pixelSize: Metrics.bodySize
                    color: Palette.muted
                }
                Text {
                    id: tokens
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: cost.left
                    anchors.rightMargin: 14
                    width: 86
                    horizontalAlignment: Text.AlignRight
                    text: row.tokens
                    font.pixelSize: Metrics.bodySize
                    color: Palette.text
                }
                Text {
                    id: cost
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: chevron.left
                    anchors.rightMargin: 14
                    width: 127
                    horizontalAlignment: Text.AlignRight
                    text: row.cost
                    elide: Text.ElideRight
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 11
                    font.pixelSize: Metrics.bodySize
                    color: Palette.muted
                }
                Symbol {
                    id: chevron
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    width: 8
                    height: 9
                    name: "chevron.right"
                    color: Palette.muted
                    opacity: 0.6
                }
            }
        }

        // The breakdown fades in as the row opens; it exists only while it shows.
        Item {
            id: detail
            y: button.height
            width: parent.width
            height: 0
            opacity: 0
            clip: true
            Loader {
                id: breakdown
                width: parent.width
                active: row.expanded || detail.opacity > 0
                sourceComponent: ModelBreakdown {
                    totals: row.breakdown
                }
            }
        }
    }

    // Padding under an open row, outside its plate.
    Item {
        id: gap
        width: 1
        height: 0
    }

    SectionRule {
        visible: row.ruleBelow
        x: 35
        width: row.width - 35
    }

    states: State {
        name: "expanded"
        when: row.expanded
        PropertyChanges {
            plate.opacity: 0.045
            chevron.opacity: 1
            chevron.rotation: 90
            detail.height: breakdown.implicitHeight
            detail.opacity: 1
            gap.height: 8
        }
    }
    transitions: Transition {
        enabled: !Motion.reduced
        NumberAnimation {
            properties: "opacity,rotation,height"
            duration: 180
            easing.type: Easing.InOutQuad
        }
    }
}
