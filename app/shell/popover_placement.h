// Where the popover opens: under the status item, on the screen the item is on.
#pragma once

#include <optional>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace brimwell {

// One screen: its whole area and the part panels leave free, in global coordinates.
struct ScreenArea {
  QRect geometry;
  QRect available;
};

// The popover's top-left corner for a popover of `size` opened from `anchor`: the area that
// was clicked (the tray icon's geometry, or a 1 × 1 rectangle at the point a host reported),
// or nothing, when the cursor position stands in for it.
//
// A reported anchor counts only when its centre lies on a panel: on a screen but outside the
// part of it that panels leave free. Hosts that pass a point relative to the icon (waybar's
// (8, 17)), a point at (0, 0) (no position) or a point off every screen, and screens that
// report no panels at all, leave the cursor's position at the click to stand in. With no
// screens at all the anchor is taken as it is.
//
// The popover is centred horizontally on the anchor and opens below it, or above it when the
// anchor lies in the lower half of its screen's free area or below that area (a panel at the
// bottom). It is then moved into the free area of the screen that holds the anchor (the
// nearest screen when none does), so it never covers a panel or leaves the screen; a popover
// larger than that area keeps its top-left corner inside. With no screens at all the
// position is left unclamped.
QPoint popoverPosition(QSize size, std::optional<QRect> anchor, QPoint cursor,
                       const QList<ScreenArea>& screens);

// Whether popoverPosition() places from the cursor rather than from `anchor`, by the rule
// above: so the cursor is asked for only when it matters.
bool placesFromCursor(std::optional<QRect> anchor, const QList<ScreenArea>& screens);

// The free area of `output` when the panels on it leave `free` (the size a surface that keeps
// out of their zones is given, as Wayland's layer shell tells it) but not where: the panels
// lie along the edges nearest `pointer`, which has just clicked one of them. The whole output
// when `free` is empty or invalid. Pure.
QRect panelFreeArea(QRect output, QSize free, QPoint pointer);

// How the popover's window asks the window manager to treat it.
enum class PopoverWindowStyle {
  // A managed, frameless utility window kept above the others and out of taskbars and
  // pagers: the window manager gives it the focus and leaves it where it asks to be.
  managed,
  // An override-redirect window, which no window manager moves: for window managers that
  // centre floating windows whatever position they ask for. It still takes the keyboard
  // focus (its type stays normal, which compositors focus), so Escape and focus loss close it.
  overrideRedirect,
};

// The style for the X11 window manager named `windowManager` (x11WindowManagerName()):
// override-redirect under wlroots' XWayland window manager (sway and the other wlroots
// compositors, which centre floating XWayland windows), managed elsewhere. Pure.
PopoverWindowStyle popoverWindowStyle(const QString& windowManager);

// The screens of the running application, read from QGuiApplication. Main thread only.
QList<ScreenArea> currentScreens();

}  // namespace brimwell
