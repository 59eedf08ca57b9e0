// One row of a settings group: label (and note) leading, control trailing, a hairline above.
import Brimwell
import QtQuick
import QtQuick.Layouts

Item {
    id: row

    property alias label: title.text
    property alias labelColor: title.color
    property alias labelVisible: title.visible
    property alias labelLineHeight: title.lineHeight
    property alias note: noteText.text
    property alias noteColor: noteText.color
    property alias noteVisible: noteText.visible
    // Whether a hairline separates it from the row above.
    property bool separated: true
    // Space above and below the content; paragraphs want more than controls.
    property real verticalPadding: 7
    // The control at the trailing end.
    default property alias control: trailing.data

    implicitWidth: 400
    implicitHeight: Math.max(40, content.implicitHeight + 2 * verticalPadding)
    Layout.fillWidth: true

    SectionRule {
        visible: row.separated
        x: 12
        width: row.width - 24
    }

    RowLayout {
        id: content
        x: 12
        width: row.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16

        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Text {
                id: title
                Layout.fillWidth: true
                font.pixelSize: Metrics.bodySize
                color: Palette.text
                wrapMode: Text.Wrap
            }
            Text {
                id: noteText
                Layout.fillWidth: true
                visible: false
                font.pixelSize: Metrics.smallSize
                color: Palette.secondary
                wrapMode: Text.Wrap
            }
        }
        Row {
            id: trailing
        }
    }
}
