// The hover highlight behind a clickable row: a faint rounded plate while the pointer is over it.
import Brimwell
import QtQuick

Rectangle {
    // Whether the pointer is over the row; the row's button or hover handler sets it.
    property bool hovered: false

    radius: 9
    color: Palette.primary
    opacity: hovered ? 0.05 : 0
    Accessible.ignored: true
}
