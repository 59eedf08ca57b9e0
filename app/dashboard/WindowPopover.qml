// A popover of the window, opened from its button (its parent): under the button when there is
// room, above it when there is not, else wherever in the window all of it shows; with an edge
// and a shadow, which a plate of the window's own colours needs to stand out from the window.
import Brimwell
import QtQuick
import QtQuick.Controls.Basic

Popup {
    id: popover

    // The button it opens from.
    property Item anchor: parent
    // Where it would stand from the button's left edge: by default their trailing edges align.
    property real offsetX: anchor ? anchor.width - implicitWidth : 0

    // Follows the popover's size as its content arrives and the window's size.
    readonly property point place: anchor && anchor.Window.window
        ? PopupFit.place(anchor.mapToItem(null, 0, 0, anchor.width, anchor.height),
                         Qt.size(implicitWidth, implicitHeight),
                         Qt.size(anchor.Window.width, anchor.Window.height), offsetX, 6, 8)
        : Qt.point(0, 0)

    x: place.x
    y: place.y
    padding: 0
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // The content draws its own plate; the edge and the shadow stand just outside it.
    background: Item {
        SheetBackground {
            anchors.fill: parent
            anchors.margins: -1
        }
    }
}
