// Why the activity section has no chart, and the next useful step.
import Brimwell
import QtQuick
import QtQuick.Layouts

ColumnLayout {
    id: root

    required property ActivityPresenter presenter

    spacing: 8

    Symbol {
        visible: root.presenter.empty.symbolShown
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 22
        implicitHeight: 22
        name: "chart.bar"
        color: Palette.muted
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: root.presenter.empty.title
        font.pixelSize: Metrics.bodySize
        font.weight: Font.DemiBold
        color: Palette.text
    }
    Text {
        visible: root.presenter.empty.messageShown
        Layout.fillWidth: true
        text: root.presenter.empty.message
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Metrics.bodySize
        color: Palette.muted
    }
    TextButton {
        objectName: "emptyAction"
        visible: root.presenter.empty.buttonShown
        enabled: root.presenter.empty.buttonEnabled
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 2
        text: root.presenter.empty.button
        onClicked: root.presenter.runEmptyAction()
    }
}
