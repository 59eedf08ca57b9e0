// Opening, placing and closing the popover window.
#include "app/shell/popover.h"

#include <tuple>

#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "app/kit/store_presenter.h"
#include "app/kit/view_services.h"
#include "app/shell/popover_placement.h"
#include "app/shell/wayland_pointer.h"
#include "app/shell/x11_desktop.h"

namespace brimwell {
namespace {

// Where the pointer is now, and the free area there when the screens cannot tell it. Under
// XWayland the X server's idea of the pointer is stale after a click on a Wayland panel, and
// its screens report no panels, so the compositor is asked first; a person releases the
// button of the click within this long.
std::pair<QPoint, std::optional<QRect>> pointerAndFreeArea() {
  constexpr std::chrono::milliseconds kProbeTimeout(600);
  if (QGuiApplication::platformName() == QLatin1String("xcb") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    if (const auto pointer = waylandPointer(kProbeTimeout)) {
      return {pointer->position, pointer->freeArea};
    }
  }
  return {QCursor::pos(), std::nullopt};
}

// The screens, with `freeArea` as the free area of the one holding it where that one reports
// no panels.
QList<ScreenArea> screensWith(std::optional<QRect> freeArea) {
  QList<ScreenArea> screens = currentScreens();
  if (!freeArea) return screens;
  for (ScreenArea& screen : screens) {
    if (screen.available == screen.geometry && screen.geometry.contains(*freeArea)) {
      screen.available = *freeArea;
    }
  }
  return screens;
}

}  // namespace

Popover::Popover(QQmlEngine& engine, bool placeable, QObject* parent)
    : QObject(parent), m_placeable(placeable) {
  QQmlComponent component(&engine, QUrl(ViewServices::viewUrl(QStringLiteral("SummaryWindow"))));
  m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
  if (!m_window) qFatal("%s", qPrintable(component.errorString()));
  if (!m_placeable) {
    m_window->setFlags(Qt::Dialog);
  } else if (popoverWindowStyle(x11WindowManagerName()) == PopoverWindowStyle::overrideRedirect) {
    m_overrideRedirect = true;
    // sway lets an unmanaged window take the keyboard without making it its focused window,
    // so a click in the window it still counts as focused moves no focus: a press in any of
    // the application's other windows closes it too.
    qApp->installEventFilter(this);
    m_window->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::BypassWindowManagerHint);
  } else {
    // A top-level window of the utility type rather than a Qt::Tool: Qt names a hidden
    // leader window as the transient parent of tool windows, which window managers reject.
    // The property is Qt's own way (its xcb platform reads it) to choose the type.
    constexpr int kUtilityType = 0x20;
    m_window->setProperty("_q_xcb_wm_window_type", kUtilityType);
    m_window->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  }
  // Losing the focus closes it; the click that took the focus may be on the item itself,
  // and that click must not open it again. An unmanaged popover on wlroots' XWayland can lose
  // the focus it asked for to the compositor's own focus change for the new window: right
  // after it appears, or back to another window of ours that nobody clicked (a click there
  // closes it, see eventFilter). It asks again then rather than closing.
  connect(m_window.get(), &QWindow::activeChanged, this, [this] {
    if (m_window->isActive() || !m_window->isVisible()) return;
    constexpr auto kSettling = std::chrono::milliseconds(400);
    const bool toOwnWindow = QGuiApplication::focusWindow() != nullptr;
    if (m_overrideRedirect &&
        (toOwnWindow || std::chrono::steady_clock::now() - m_shownAt < kSettling)) {
      askForFocus();
      return;
    }
    m_toggle.hiddenByFocusLoss(PopoverToggle::Clock::now());
    m_window->hide();
  });
  // No event tells that a focus request was lost (see x11TakeInputFocus), so the unmanaged
  // popover repeats it until it has the keyboard, for a while after each time it asked.
  m_focusRetry.setInterval(std::chrono::milliseconds(50));
  connect(&m_focusRetry, &QTimer::timeout, this, [this] {
    constexpr auto kAsking = std::chrono::seconds(2);
    if (!m_window->isVisible() || m_window->isActive() ||
        std::chrono::steady_clock::now() - m_focusAskedAt > kAsking) {
      m_focusRetry.stop();
      return;
    }
    x11TakeInputFocus(*m_window);
  });
  connect(m_window.get(), &QWindow::heightChanged, this, &Popover::place);
  connect(m_window.get(), &QWindow::widthChanged, this, &Popover::place);
}

Popover::~Popover() = default;

bool Popover::isVisible() const { return m_window->isVisible(); }

void Popover::activate(QPoint point) {
  switch (m_toggle.activated(isVisible(), PopoverToggle::Clock::now())) {
    case PopoverToggle::Action::open:
      m_anchored = true;
      m_anchor = point.isNull() ? std::nullopt : std::optional(QRect(point, QSize(1, 1)));
      open(m_anchor);
      break;
    case PopoverToggle::Action::close:
      close();
      break;
    case PopoverToggle::Action::stayClosed:
      break;
  }
}

void Popover::toggle() {
  if (isVisible()) {
    close();
  } else {
    open(m_anchored ? m_anchor : std::nullopt);
  }
}

void Popover::close() { m_window->hide(); }

bool Popover::drawAhead() {
  // Other renderers grab a hidden window by building a graphics context for that one frame
  // and throwing it away with everything the frame made.
  const QSGRendererInterface* renderer = m_window->rendererInterface();
  if (isVisible() || renderer == nullptr ||
      renderer->graphicsApi() != QSGRendererInterface::Software) {
    return false;
  }
  // The presenters of a closed window only mark themselves stale; for this frame they are on
  // screen. Their bindings to the window's visibility stay and say so again when it opens.
  const QList<StorePresenter*> presenters = m_window->findChildren<StorePresenter*>();
  for (StorePresenter* presenter : presenters) presenter->setShown(true);
  m_window->grabWindow();
  for (StorePresenter* presenter : presenters) presenter->setShown(false);
  return true;
}

bool Popover::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched != m_window.get() &&
      watched->isWindowType() && m_window->isVisible()) {
    m_toggle.hiddenByFocusLoss(PopoverToggle::Clock::now());
    m_window->hide();
  }
  return false;
}

void Popover::open(std::optional<QRect> anchor) {
  // Where the anchor does not count, it opens at the pointer of this moment, and stays there
  // while it changes size.
  m_placedAt = anchor;
  m_freeArea.reset();
  if (placesFromCursor(anchor, currentScreens())) {
    m_placedAt.reset();
    std::tie(m_pointer, m_freeArea) = pointerAndFreeArea();
  }
  emit opening();
  place();
  x11SkipTaskbarAndPager(*m_window);
  m_shownAt = std::chrono::steady_clock::now();
  m_window->show();
  m_window->raise();
  if (m_overrideRedirect) {
    askForFocus();
  } else {
    m_window->requestActivate();
  }
}

void Popover::askForFocus() {
  m_focusAskedAt = std::chrono::steady_clock::now();
  x11TakeInputFocus(*m_window);
  m_focusRetry.start();
}

void Popover::place() {
  if (!m_placeable) return;
  const QPoint topLeft =
      popoverPosition(m_window->size(), m_placedAt, m_pointer, screensWith(m_freeArea));
  if (topLeft != m_window->position()) m_window->setPosition(topLeft);
}

}  // namespace brimwell
