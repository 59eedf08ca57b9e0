// How the estimated API cost is made, with the providers' pricing pages.
pragma ComponentBehavior: Bound
import Brimwell
import QtQuick
import QtQuick.Layouts

Rectangle {
    id: root

    // A link that hands its address to the desktop's browser.
    component PriceLink: Text {
        id: link
        property url url
        font.pixelSize: Metrics.smallSize
        color: Palette.accent
        Accessible.role: Accessible.Link
        Accessible.name: text
        Accessible.onPressAction: Qt.openUrlExternally(link.url)
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: Qt.openUrlExternally(link.url)
        }
    }

    implicitWidth: 340
    implicitHeight: content.implicitHeight + 38
    radius: 12
    gradient: Gradient {
        GradientStop { position: 0; color: Palette.surface }
        GradientStop { position: 1; color: Palette.lowerSurface }
    }

    ColumnLayout {
        id: content
        x: 19
        y: 19
        width: root.width - 38
        spacing: 12

        Text {
            text: "Estimated API cost"
            font.pixelSize: Metrics.bodySize
            font.weight: Font.DemiBold
            color: Palette.text
        }
        Text {
            Layout.fillWidth: true
            text: "This is what your token usage would cost at public API rates. Your subscription fee and remaining allowance are separate."
            wrapMode: Text.Wrap
            font.pixelSize: Metrics.smallSize
            color: Palette.text
        }
        Text {
            Layout.fillWidth: true
            text: "Brimwell prices input, output, cache reads, and cache writes for each response. Output includes reasoning. For tiered models, the input length determines the rate."
            wrapMode: Text.Wrap
            font.pixelSize: Metrics.smallSize
            color: Palette.text
        }
        Text {
            Layout.fillWidth: true
            text: "Standard USD rates as of December 12, 2026. Estimates exclude regional, speed, and tool fees. If the cache duration is unknown, we use the short write rate. A \u2265 sign means some tokens have no published price."
            wrapMode: Text.Wrap
            font.pixelSize: Metrics.smallSize
            color: Palette.secondary
        }
        Row {
            spacing: 18
            PriceLink {
                objectName: "openaiPricing"
                text: "OpenAI \u2197"
                url: "https://openai.com/api/pricing/"
            }
            PriceLink {
                objectName: "anthropicPricing"
                text: "Anthropic \u2197"
                url: "https://www.anthropic.com/pricing#api"
            }
        }
    }
}
