// Choosing and keeping the window's frame.
#include "app/shell/window_frame.h"

#include <QSettings>
#include <QWindow>

namespace brimwell {
namespace {

// How much of the window's top must stay reachable for a saved frame to be used again.
constexpr int kReachableTop = 40;

}  // namespace

// Each screen is tested alone and only the strip's height counts. On a 1920 x 1080 screen at 0, 0,
// a frame saved at y 1060 shows 20 of its top 40 rows and is dropped; at y 1040 it is kept, even
// with little of its width visible.
QRect initialFrame(std::optional<QRect> saved, const QList<ScreenArea>& screens) {
  if (saved && saved->width() >= kWindowMinimum.width() &&
      saved->height() >= kWindowMinimum.height()) {
    const QRect top(saved->topLeft(), QSize(saved->width(), kReachableTop));
    for (const ScreenArea& screen : screens) {
      if (screen.available.intersected(top).height() == kReachableTop) return *saved;
    }
  }
  QRect frame(QPoint(), kWindowSize);
  // On that same screen the centre is 959, 539, which puts the default frame at 566, 215. Without
  // screens it stays at the origin.
  if (!screens.isEmpty()) frame.moveCenter(screens.front().available.center());
  return frame;
}

// Expects "x y width height", so "100 80 788 650" is accepted. The size is not judged here but in
// initialFrame().
std::optional<QRect> savedFrame(const QSettings& settings) {
  const QVariant value = settings.value(QLatin1String(kWindowFrameKey));
  if (!value.isValid()) return std::nullopt;
  const QStringList parts = value.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.size() != 4) return std::nullopt;
  int numbers[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    numbers[i] = parts[i].toInt(&ok);
    if (!ok) return std::nullopt;
  }
  return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void saveFrame(const QWindow& window, QSettings& settings) {
  const QRect frame = window.geometry();
  // The order must match what savedFrame() reads.
  settings.setValue(QLatin1String(kWindowFrameKey), QStringLiteral("%1 %2 %3 %4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height()));
}

}  // namespace brimwell
