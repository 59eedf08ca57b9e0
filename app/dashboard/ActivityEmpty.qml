// Why the activity section has no chart, and the next useful step.
import Brimwell
import QtQuick
import QtQuick.Layouts

ColumnLayout {
    id: root

    required property ActivityPresenter presenter

    spacing: 8

    Symbol {
        visible: root.presenter.emptySymbolShown
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 22
        implicitHeight: 22
        name: "chart.bar"
        color: Palette.muted
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: root.presenter.emptyTitle
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Palette.text
    }
    Text {
        visible: root.presenter.emptyMessageShown
        Layout.fillWidth: true
        text: root.presenter.emptyMessage
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 13
        color: Palette.muted
    }
    TextButton {
        objectName: "emptyAction"
        visible: root.presenter.emptyButtonShown
        enabled: root.presenter.emptyButtonEnabled
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 2
        text: root.presenter.emptyButton
        onClicked: root.presenter.runEmptyAction()
    }
}
