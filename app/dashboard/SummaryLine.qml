// A titled value beside a model's token table: "Responses 42".
import Brimwell
import QtQuick
import QtQuick.Layouts

RowLayout {
    id: line

    property string title
    property string value

    spacing: 8

    CopyableText {
        Layout.fillWidth: true
        Layout.minimumWidth: 4
        text: line.title
        color: Palette.muted
    }
    CopyableText {
        text: line.value
        font.weight: Font.Medium
    }
}
