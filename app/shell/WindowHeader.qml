// The header of the dashboard window: the centred title and the window's buttons.
import Brimwell
import QtQuick

Rectangle {
    implicitHeight: 46
    color: Palette.surface

    Text {
        anchors.centerIn: parent
        text: "Brimwell"
        font.pixelSize: Metrics.windowTitleSize
        font.weight: Font.DemiBold
        color: Palette.heading
        Accessible.role: Accessible.TitleBar
    }
    WindowActions {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}
