// One provider's row in the quick menu: its first limit window, and its details when expanded.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

AbstractButton {
    id: row

    required property int index
    required property int provider
    required property string name
    required property bool hasLimit
    required property string value
    required property string message
    required property real fraction
    required property string limitLabel
    required property string resets
    required property bool stale
    required property string staleLabel
    required property bool expanded
    required property string chevron
    required property var detailLines
    required property bool hasPlan
    required property string lastReported
    required property string accessibleDescription

    // The highlight reaches 8 points into the popover's margins; the text stays aligned.
    leftInset: 0
    rightInset: 0
    padding: 8
    bottomInset: 0
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: accessibleDescription
    Accessible.onPressAction: row.clicked()

    background: HoverLine {
        hovered: row.hovered
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            spacing: 6
            Layout.fillWidth: true
            Mark {
                provider: row.provider
                size: 17
            }
            Text {
                text: row.name
                font.pixelSize: Metrics.bodySize
                font.weight: Font.Medium
                color: Palette.text
            }
            Symbol {
                name: row.chevron
                color: Palette.tertiary
                implicitWidth: 10
                implicitHeight: 10
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                visible: row.hasLimit
                text: row.value
                font.pixelSize: Metrics.bodySize
                font.weight: Font.Medium
                color: Palette.text
            }
        }

        Text {
            visible: !row.hasLimit
            Layout.topMargin: 7
            text: row.message
            font.pixelSize: Metrics.smallSize
            color: Palette.muted
        }
        Meter {
            visible: row.hasLimit
            Layout.topMargin: 7
            Layout.fillWidth: true
            implicitHeight: 4
            fraction: row.fraction
            color: Palette.provider(row.provider)
        }
        RowLayout {
            visible: row.hasLimit
            Layout.topMargin: 7
            Layout.fillWidth: true
            spacing: 6
            Text {
                text: row.limitLabel
                font.pixelSize: Metrics.smallSize
                color: Palette.muted
            }
            Item {
                Layout.fillWidth: true
            }
            Symbol {
                visible: row.stale
                name: "clock.badge.exclamationmark"
                color: Palette.orange
                implicitWidth: 13
                implicitHeight: 13
                Accessible.ignored: false
                Accessible.role: Accessible.Graphic
                Accessible.name: row.staleLabel
                ToolTip.visible: staleHover.hovered
                ToolTip.delay: Metrics.quickToolTipDelay
                ToolTip.text: row.lastReported
                HoverHandler { id: staleHover }
            }
            Text {
                text: row.resets
                font.pixelSize: Metrics.smallSize
                color: Palette.muted
            }
        }

        // The details, sliding open below the limit.
        Item {
            id: details
            Layout.fillWidth: true
            implicitHeight: 0
            opacity: 0
            clip: true

            Column {
                id: lines
                y: 7
                width: parent.width
                spacing: 5
                Repeater {
                    model: row.detailLines
                    delegate: Text {
                        required property string modelData
                        width: lines.width
                        text: modelData
                        wrapMode: Text.Wrap
                        font.pixelSize: Metrics.smallSize
                        color: Palette.text
                    }
                }
                Text {
                    visible: row.hasPlan
                    width: lines.width
                    text: row.lastReported
                    wrapMode: Text.Wrap
                    font.pixelSize: Metrics.smallSize
                    color: Palette.muted
                }
            }

            states: State {
                when: row.expanded
                PropertyChanges {
                    details.implicitHeight: lines.implicitHeight + lines.y
                    details.opacity: 1
                }
            }
            transitions: Transition {
                enabled: !Motion.reduced
                NumberAnimation { properties: "implicitHeight,opacity"; duration: 250; easing.type: Easing.OutCubic }
            }
        }
    }
}
