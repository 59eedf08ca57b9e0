// A capsule meter: a track, a fill of `fraction` of its width and an optional pace marker.
import Brimwell
import QtQuick

Item {
    id: meter

    property real fraction: 0
    property color color: Palette.codex
    // How much of the period has passed, 0...1; negative for no marker.
    property real marker: -1

    implicitHeight: 4

    MeterGeometry {
        id: geometry
        width: meter.width
        height: meter.height
        fraction: meter.fraction
        marker: meter.marker
    }

    Rectangle {
        anchors.fill: parent
        radius: geometry.capsuleRadius
        color: Palette.track
    }
    Rectangle {
        width: geometry.fillWidth
        height: meter.height
        radius: geometry.capsuleRadius
        color: meter.color
    }
    Rectangle {
        visible: geometry.markerShown
        x: geometry.markerX
        y: geometry.markerY
        width: geometry.markerWidth
        height: geometry.markerHeight
        radius: geometry.markerWidth
        color: Palette.primary
        opacity: 0.55
    }
}
