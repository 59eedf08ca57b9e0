// A one-point rule between sections, as wide as it is given.
import Brimwell
import QtQuick

Rectangle {
    implicitHeight: 1
    color: Palette.rule
    Accessible.ignored: true
}
