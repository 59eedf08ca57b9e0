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

// `value` moved into [low, high]; `low` wins when the range is empty (too large to fit).
int clamped(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

QPoint popoverPosition(QSize size, std::optional<QRect> anchor, QPoint cursor,
                       const QList<ScreenArea>& screens) {
  const QRect area = anchor.value_or(QRect(cursor, QSize(1, 1)));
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

QList<ScreenArea> currentScreens() {
  QList<ScreenArea> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != nullptr) screens << ScreenArea{screen->geometry(), screen->availableGeometry()};
  }
  return screens;
}

}  // namespace brimwell
