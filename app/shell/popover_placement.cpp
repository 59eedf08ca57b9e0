// Placing the popover under or above the status item, inside the free area of its screen.
#include "app/shell/popover_placement.h"

#include <algorithm>
#include <limits>

#include <QGuiApplication>
#include <QScreen>

namespace brimwell {
namespace {

// How far `point` lies outside `rect` (0 inside), in Manhattan distance.
int distance(const QRect& rect, QPoint point) {
  const int dx = std::max({rect.left() - point.x(), 0, point.x() - rect.right()});
  const int dy = std::max({rect.top() - point.y(), 0, point.y() - rect.bottom()});
  return dx + dy;
}

// The screen holding `point`, else the nearest one; nothing without screens.
std::optional<ScreenArea> screenFor(QPoint point, const QList<ScreenArea>& screens) {
  std::optional<ScreenArea> nearest;
  int best = std::numeric_limits<int>::max();
  for (const ScreenArea& screen : screens) {
    const int d = distance(screen.geometry, point);
    if (d < best) {
      best = d;
      nearest = screen;
    }
  }
  return nearest;
}

// Whether `point` lies on a screen but outside its free area, where panels are.
bool onPanel(QPoint point, const QList<ScreenArea>& screens) {
  return std::any_of(screens.begin(), screens.end(), [point](const ScreenArea& screen) {
    return screen.geometry.contains(point) && !screen.available.isEmpty() &&
           !screen.available.contains(point);
  });
}

// The anchor to place from: the reported one when it is on a panel, else the cursor.
QRect anchorArea(std::optional<QRect> anchor, QPoint cursor, const QList<ScreenArea>& screens) {
  if (placesFromCursor(anchor, screens)) return QRect(cursor, QSize(1, 1));
  return *anchor;
}

// `value` moved into [low, high]; `low` wins when the range is empty (too large to fit).
int clamped(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

bool placesFromCursor(std::optional<QRect> anchor, const QList<ScreenArea>& screens) {
  if (!anchor || *anchor == QRect(0, 0, 1, 1)) return true;
  return !screens.isEmpty() && !onPanel(anchor->center(), screens);
}

QRect panelFreeArea(QRect output, QSize free, QPoint pointer) {
  QRect area = output;
  if (!free.isValid() || free.isEmpty()) return area;
  const int dx = output.width() - free.width();
  const int dy = output.height() - free.height();
  if (dy > 0) {
    if (pointer.y() - output.top() < output.bottom() - pointer.y()) {
      area.setTop(output.top() + dy);
    } else {
      area.setBottom(output.bottom() - dy);
    }
  }
  if (dx > 0) {
    if (pointer.x() - output.left() < output.right() - pointer.x()) {
      area.setLeft(output.left() + dx);
    } else {
      area.setRight(output.right() - dx);
    }
  }
  return area;
}

QPoint popoverPosition(QSize size, std::optional<QRect> anchor, QPoint cursor,
                       const QList<ScreenArea>& screens) {
  const QRect area = anchorArea(anchor, cursor, screens);
  const QPoint centre = area.center();
  const auto screen = screenFor(centre, screens);
  QRect free = screen ? screen->available : QRect();
  if (screen && free.isEmpty()) free = screen->geometry;

  const bool above = !free.isEmpty() && centre.y() > free.center().y();
  QPoint position(area.x() + area.width() / 2 - size.width() / 2,
                  above ? area.top() - size.height() : area.top() + area.height());
  if (free.isEmpty()) return position;
  position.setX(clamped(position.x(), free.left(), free.left() + free.width() - size.width()));
  position.setY(clamped(position.y(), free.top(), free.top() + free.height() - size.height()));
  return position;
}

PopoverWindowStyle popoverWindowStyle(const QString& windowManager) {
  return windowManager.startsWith(QLatin1String("wlroots"), Qt::CaseInsensitive)
             ? PopoverWindowStyle::overrideRedirect
             : PopoverWindowStyle::managed;
}

QList<ScreenArea> currentScreens() {
  QList<ScreenArea> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != nullptr) screens << ScreenArea{screen->geometry(), screen->availableGeometry()};
  }
  return screens;
}

}  // namespace brimwell
