// Where the pointer is on a wlroots compositor, for a program that runs on its XWayland.
#pragma once

#include <chrono>
#include <optional>

#include <QPoint>
#include <QRect>

namespace brimwell {

struct WaylandPointer {
  QPoint position;
  // The free area of the output the pointer is on: what panels that keep windows off a zone
  // of their own leave (an XWayland screen reports no panels). The panels are taken to lie
  // along the edges nearest the pointer, which has just clicked one.
  QRect freeArea;
};

// Asks the Wayland compositor of $WAYLAND_DISPLAY where the pointer is, in its layout's
// coordinates (which its XWayland shares), and what the panels leave free there. The X server of an
// XWayland session knows the pointer only from its last visit to one of its windows, so after a
// click on a Wayland panel (waybar) it tells a stale position. Nothing in Wayland tells a position
// either, except to a surface under the pointer: so for a moment the probe covers every output with
// an empty, transparent overlay layer surface that takes no keyboard, and reads where the pointer
// enters it (compositors send that when the surface maps, or when the button of the click
// that led here is released). Nothing when there is no compositor, it lacks the layer shell
// (GNOME), or the pointer has not entered within `timeout`.
std::optional<WaylandPointer> waylandPointer(std::chrono::milliseconds timeout);

}  // namespace brimwell
