// Where the dashboard window opens, and remembering where the user left it.
#pragma once

#include <optional>

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include "app/shell/popover_placement.h"

class QSettings;
class QWindow;

namespace brimwell {

// The preference that keeps the window's frame between runs.
inline constexpr char kWindowFrameKey[] = "quillmere.window";
inline constexpr QSize kWindowSize{788, 650};
inline constexpr QSize kWindowMinimum{686, 588};

// The window's frame at start: the saved one when it is at least the minimum size and still
// shows its top 40 points on a screen's free area (screens change between runs); otherwise
// the default size centred on the first screen's free area. Pure.
QRect initialFrame(std::optional<QRect> saved, const QList<ScreenArea>& screens);

// The saved frame in `settings`, when one was stored and reads as a rectangle.
std::optional<QRect> savedFrame(const QSettings& settings);
// Stores the window's frame (position and size of its content) in `settings`.
void saveFrame(const QWindow& window, QSettings& settings);

}  // namespace brimwell
