// A line of a breakdown that can be selected with the pointer and copied.
//
// A text input rather than a text edit: a read-only text edit claims every key combination
// while it has the focus (it leaves the shortcut-override event accepted), so one click on a
// number silenced every shortcut of the window until something else took the focus. A
// read-only text input claims none, and still copies its selection with Ctrl+C. Escape lets
// the focus go.
import Brimwell
import QtQuick

TextInput {
    readOnly: true
    selectByMouse: true
    font.pixelSize: Metrics.smallSize
    color: Palette.text
    selectionColor: Palette.accent
    selectedTextColor: "white"
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Keys.onEscapePressed: {
        deselect()
        focus = false
    }
}
