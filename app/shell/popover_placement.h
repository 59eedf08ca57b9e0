// Where the popover opens: under the status item, on the screen the item is on.
#pragma once

#include <optional>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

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
// The popover is centred horizontally on the anchor and opens below it, or above it when the
// anchor lies in the lower half of its screen's free area or below that area (a panel at the
// bottom). It is then moved into the free area of the screen that holds the anchor (the
// nearest screen when none does), so it never covers a panel or leaves the screen; a popover
// larger than that area keeps its top-left corner inside. With no screens at all the
// position is left unclamped.
QPoint popoverPosition(QSize size, std::optional<QRect> anchor, QPoint cursor,
                       const QList<ScreenArea>& screens);

// The screens of the running application, read from QGuiApplication. Main thread only.
QList<ScreenArea> currentScreens();

}  // namespace brimwell
