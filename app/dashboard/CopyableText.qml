// A line of a breakdown that can be selected with the pointer and copied.
import Brimwell
import QtQuick

TextEdit {
    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    font.pixelSize: Metrics.smallSize
    color: Palette.text
    selectionColor: Palette.accent
    selectedTextColor: "white"
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
