// A determinate progress bar: a thin capsule filled to `value` of 1.
import Brimwell
import QtQuick

Meter {
    property real value: 0

    implicitHeight: 5
    fraction: value
    color: Palette.accent
    Accessible.role: Accessible.ProgressBar
}
