// The popover: the quick menu in a small frameless window under the status item.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include "app/shell/popover_toggle.h"

class QQmlEngine;
class QQuickWindow;

namespace brimwell {

// Opens below the status item (the point a host reported, the tray icon, else the cursor),
// clamped to the free area of that screen and flipped above it when the panel is at the
// bottom; sizes itself to the quick menu and stays anchored while the menu grows or shrinks.
// It closes when it loses focus, on Escape, and on a click of the item while it is open,
// judged by its state when the click happened, so the focus loss the click itself caused
// does not open it again. Where a window cannot place itself (Wayland without XWayland) it is
// a small normal window instead. Main thread only.
class Popover : public QObject {
  Q_OBJECT

 public:
  // Creates the window from the view SummaryWindow in `engine`, which must outlive it.
  Popover(QQmlEngine& engine, bool placeable, QObject* parent = nullptr);
  ~Popover() override;

  bool isVisible() const;
  // The status item was clicked at `point` (a null point: the host did not say where).
  void activate(QPoint point);
  // Opens or closes it from the keyboard, under the item where it was last opened.
  void toggle();
  void close();
  // Draws the closed popover once off screen, where the renderer can without a window on the
  // screen (the software scene graph): its presenters catch up, its items are made and laid
  // out, its scene graph built and its glyphs drawn, so the first showing costs what later
  // ones do. Elsewhere, and while it is open, false and nothing done.
  bool drawAhead();

  QQuickWindow* window() const { return m_window.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // About to open: a moment the user is about to look at fresh numbers.
  void opening();

 private:
  void open(std::optional<QRect> anchor);
  void place();
  // Gives the unmanaged popover the keyboard, asking again until it has it.
  void askForFocus();

  std::unique_ptr<QQuickWindow> m_window;
  bool m_placeable;
  bool m_overrideRedirect = false;
  std::chrono::steady_clock::time_point m_shownAt;
  std::chrono::steady_clock::time_point m_focusAskedAt;
  QTimer m_focusRetry;
  PopoverToggle m_toggle;
  std::optional<QRect> m_anchor;    // where the item was last clicked, when the host said
  bool m_anchored = false;          // opened from the item at least once
  std::optional<QRect> m_placedAt;  // what the open popover hangs from, when it counts
  QPoint m_pointer;                 // else the pointer when it opened
  std::optional<QRect> m_freeArea;  // and the free area there, when the screens do not say
};

}  // namespace brimwell
