// The quick menu's headline: the period's tokens in large type, its bar chart, and a chip per
// provider with its share.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

ColumnLayout {
    id: root

    spacing: 12

    MenuTokensPresenter {
        id: tokens
        store: Store
        shown: root.Window.window !== null && root.Window.window.visible
    }

    RowLayout {
        spacing: 6
        Layout.fillWidth: true

        Row {
            id: count
            // The row gives the number its width: an absurd amount draws smaller rather than
            // pushing the bars, and the whole menu, past the popover's edge. Asking for the
            // full-size width (not the drawn one) keeps the fitted size out of the layout.
            readonly property real room: width - unit.implicitWidth - spacing
            Layout.fillWidth: true
            Layout.preferredWidth: natural.advanceWidth + unit.implicitWidth + spacing
            spacing: 5
            Layout.alignment: Qt.AlignBottom
            Accessible.role: Accessible.StaticText
            Accessible.name: tokens.accessibleLabel
            ToolTip.visible: countHover.hovered
            ToolTip.delay: Metrics.toolTipDelay
            ToolTip.text: tokens.accessibleLabel

            HoverHandler { id: countHover }
            TextMetrics {
                id: natural
                text: tokens.amount
                font.pixelSize: Metrics.totalSize
                font.weight: Font.DemiBold
                font.letterSpacing: -0.8
            }
            RollingText {
                id: amount
                text: tokens.amount
                font.pixelSize: natural.advanceWidth <= count.room
                                ? Metrics.totalSize
                                : Math.max(Metrics.bodySize,
                                           Math.floor(Metrics.totalSize * count.room
                                                      / natural.advanceWidth))
                font.weight: Font.DemiBold
                font.letterSpacing: -0.8
                color: Palette.text
                Accessible.ignored: true
            }
            Text {
                id: unit
                anchors.baseline: amount.baseline
                text: "tokens"
                font.pixelSize: Metrics.bodySize
                font.weight: Font.Medium
                color: Palette.muted
                Accessible.ignored: true
            }
        }
        Item {
            id: bars
            Layout.preferredWidth: 120
            Layout.preferredHeight: 36
            Layout.alignment: Qt.AlignBottom
            Repeater {
                model: [1, 7, 30]
                delegate: MiniBars {
                    required property int modelData
                    period: modelData
                    width: 120
                    height: 36
                }
            }
        }
    }

    // Claude Code at the leading edge, Codex at the trailing one. (Not a RowLayout: with a
    // Repeater inside, Qt 6.4 crashes when the layout is destroyed.)
    Item {
        Layout.fillWidth: true
        implicitHeight: childrenRect.height
        Repeater {
            model: tokens.chips
            delegate: Row {
                id: chip
                required property int index
                required property int provider
                required property string name
                required property string amount
                required property string accessibleLabel
                required property string toolTip

                spacing: 5
                x: index === 0 ? 0 : parent.width - width
                Accessible.role: Accessible.StaticText
                Accessible.name: accessibleLabel
                ToolTip.visible: chipHover.hovered
                ToolTip.delay: Metrics.toolTipDelay
                ToolTip.text: toolTip

                HoverHandler { id: chipHover }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: 7
                    radius: 3.5
                    color: Palette.provider(chip.provider)
                }
                Text {
                    text: chip.name
                    font.pixelSize: Metrics.smallSize
                    color: Palette.muted
                }
                RollingText {
                    text: chip.amount
                    font.pixelSize: Metrics.smallSize
                    font.weight: Font.Medium
                    color: Palette.text
                }
            }
        }
    }
}
