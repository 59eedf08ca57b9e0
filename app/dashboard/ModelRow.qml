// A model's row: its mark and name, its share of the period, tokens and estimate; a click
// expands its token breakdown below.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

ColumnLayout {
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
    spacing: 0

    Item {
        id: box
        Layout.fillWidth: true
        implicitHeight: button.implicitHeight + detail.height

        Rectangle {
            id: plate
            anchors.fill: parent
            radius: 10
            color: Palette.primary
            opacity: 0
        }

        AbstractButton {
            id: button
            width: parent.width
            implicitHeight: row.compact ? 32 : 35
            leftPadding: 7
            rightPadding: 7
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: row.accessibleLabel
            Accessible.description: row.accessibleDescription
            Accessible.onPressAction: button.clicked()
            onClicked: row.toggled()

            background: HoverLine {
                hovered: button.hovered
            }
            contentItem: RowLayout {
                spacing: 14
                Row {
                    spacing: 9
                    Layout.preferredWidth: 186
                    Mark {
                        anchors.verticalCenter: parent.verticalCenter
                        provider: row.provider
                        size: 19
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 186 - 19 - 9)
                        text: row.name
                        elide: Text.ElideMiddle
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: Palette.text
                    }
                }
                Meter {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 55
                    implicitHeight: 6
                    fraction: row.share
                    color: Palette.provider(row.provider)
                }
                Text {
                    Layout.preferredWidth: 44
                    horizontalAlignment: Text.AlignRight
                    text: row.percent
                    font.pixelSize: 13
                    color: Palette.muted
                }
                Text {
                    Layout.preferredWidth: 86
                    horizontalAlignment: Text.AlignRight
                    text: row.tokens
                    font.pixelSize: 13
                    color: Palette.text
                }
                Text {
                    Layout.preferredWidth: 127
                    horizontalAlignment: Text.AlignRight
                    text: row.cost
                    elide: Text.ElideRight
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 11
                    font.pixelSize: 13
                    color: Palette.muted
                }
                Symbol {
                    id: chevron
                    Layout.preferredWidth: 8
                    implicitHeight: 9
                    name: "chevron.right"
                    color: Palette.muted
                    opacity: 0.6
                }
            }
        }

        // The breakdown fades in as the row opens.
        Item {
            id: detail
            y: button.height
            width: parent.width
            height: 0
            opacity: 0
            clip: true
            ModelBreakdown {
                id: breakdown
                width: parent.width
                totals: row.breakdown
            }
        }
    }

    SectionRule {
        visible: row.ruleBelow
        Layout.fillWidth: true
        Layout.leftMargin: 35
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
        }
        PropertyChanges {
            target: box
            Layout.bottomMargin: 8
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
