// The popover of a limits card: each active window with its pace, the source of the data and,
// when nothing is current or the data is old, how to update it.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Layouts

Rectangle {
    id: root

    required property int provider

    implicitWidth: 336
    implicitHeight: content.implicitHeight + 40
    radius: 12
    gradient: Gradient {
        GradientStop { position: 0; color: Palette.surface }
        GradientStop { position: 1; color: Palette.lowerSurface }
    }

    PlanDetailPresenter {
        id: detail
        store: Store
        shown: root.Window.window !== null && root.Window.window.visible
        provider: root.provider
    }

    ColumnLayout {
        id: content
        x: 20
        y: 20
        width: root.width - 40
        spacing: 16

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Mark {
                provider: root.provider
                size: 22
            }
            Text {
                text: detail.name
                font.pixelSize: Metrics.bodySize
                font.weight: Font.DemiBold
                color: Palette.text
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                // A long plan name ends in "…" in what the row has left.
                Layout.maximumWidth: 160
                text: detail.planName
                elide: Text.ElideRight
                font.pixelSize: Metrics.bodySize
                color: Palette.secondary
            }
        }

        Text {
            visible: detail.empty
            text: "No current limits available."
            font.pixelSize: Metrics.bodySize
            font.weight: Font.DemiBold
            color: Palette.text
        }

        Repeater {
            model: detail.windows
            delegate: ColumnLayout {
                id: window
                required property string label
                required property string used
                required property real fraction
                required property real marker
                required property string resetsIn
                required property string resetDate

                spacing: 9
                Layout.fillWidth: true
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        text: window.label
                        font.pixelSize: Metrics.bodySize
                        font.weight: Font.Medium
                        color: Palette.text
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Text {
                        text: window.used
                        font.pixelSize: Metrics.bodySize
                        color: Palette.text
                    }
                }
                Meter {
                    Layout.fillWidth: true
                    implicitHeight: 7
                    fraction: window.fraction
                    marker: window.marker
                    color: Palette.provider(root.provider)
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        text: window.resetsIn
                        font.pixelSize: Metrics.smallSize
                        color: Palette.muted
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Text {
                        text: window.resetDate
                        font.pixelSize: Metrics.smallSize
                        color: Palette.muted
                    }
                }
            }
        }

        Text {
            visible: !detail.empty
            Layout.fillWidth: true
            text: "The marker shows how much of the period has passed. If the bar goes past it, you’re using your allowance faster than an even pace."
            wrapMode: Text.Wrap
            font.pixelSize: Metrics.smallSize
            color: Palette.muted
        }

        SectionRule {
            Layout.fillWidth: true
        }

        RowLayout {
            visible: detail.hasPlan
            spacing: 6
            Layout.fillWidth: true
            Symbol {
                Layout.alignment: Qt.AlignTop
                name: "clock"
                color: Palette.muted
                implicitWidth: 13
                implicitHeight: 13
            }
            Text {
                Layout.fillWidth: true
                text: detail.source
                font.pixelSize: Metrics.smallSize
                color: Palette.muted
            }
        }

        Text {
            visible: detail.hintShown
            Layout.fillWidth: true
            text: detail.hint
            wrapMode: Text.Wrap
            font.pixelSize: Metrics.smallSize
            color: Palette.muted
        }
    }
}
