// A titled group of settings rows in a rounded box set slightly off from the sheet.
import Brimwell
import QtQuick
import QtQuick.Layouts

ColumnLayout {
    id: group

    property alias title: header.text
    // The rows, top to bottom.
    default property alias rows: box.data

    spacing: 6
    Layout.fillWidth: true

    Text {
        id: header
        Layout.leftMargin: 2
        font.pixelSize: Metrics.bodySize
        font.weight: Font.DemiBold
        color: Palette.text
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: box.implicitHeight
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: Palette.rule

        // The box's fill: the primary colour faintly over the sheet, darker in light
        // appearance and lighter in dark.
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: parent.radius - 1
            color: Palette.primary
            opacity: 0.035
        }

        ColumnLayout {
            id: box
            width: parent.width
            spacing: 0
        }
    }
}
