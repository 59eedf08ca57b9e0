// The alert that reports a failed CSV export until it is dismissed, by OK or any other way.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Dialog {
    id: alert

    // The message to show; the alert shows while there is one.
    property string message
    // What failed: "Export Failed" or "Refresh Failed".
    property string heading
    // Closed, by OK or otherwise: the message is spent.
    signal dismissed()

    width: 360
    modal: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onClosed: alert.dismissed()

    background: Rectangle {
        radius: 12
        color: Palette.selection
        border.width: 0.5
        border.color: Palette.rule
    }

    contentItem: ColumnLayout {
        spacing: 8
        Text {
            text: alert.heading
            font.pixelSize: Metrics.windowTitleSize
            font.weight: Font.DemiBold
            color: Palette.text
            Accessible.role: Accessible.Heading
        }
        Text {
            Layout.fillWidth: true
            text: alert.message
            wrapMode: Text.Wrap
            font.pixelSize: Metrics.bodySize
            color: Palette.text
        }
        TextButton {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            Layout.preferredWidth: 72
            text: "OK"
            prominent: true
            onClicked: alert.close()
        }
    }
}
