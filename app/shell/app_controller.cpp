// Building and wiring the desktop application.
#include "app/shell/app_controller.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "app/kit/view_services.h"
#include "app/product.h"
#include "app/shell/color_scheme.h"
#include "app/shell/desktop_notifications.h"
#include "app/shell/display_platform.h"
#include "app/shell/limit_notifier.h"
#include "app/shell/login_item.h"
#include "app/shell/popover.h"
#include "app/shell/shell_commands.h"
#include "app/shell/status_icon.h"
#include "app/shell/status_item.h"
#include "app/shell/status_item_factory.h"
#include "app/shell/system_events.h"
#include "app/shell/tray_icon_item.h"
#include "app/shell/window_frame.h"
#include "app/shell/x11_desktop.h"
#include "app/state/status_summary.h"
#include "app/state/store.h"

namespace brimwell {
namespace {

// How long after the last refresh or closed window the heaps are trimmed.
constexpr int kTrimDelayMs = 5000;
// How long after the window's first frame the popover is made ready, so that the first click
// on the item costs what later ones do without making the window's first frame wait.
constexpr int kPreparePopoverMs = 300;
constexpr int kPreparePopoverFallbackMs = 3000;

// The user's own: their home folder, the real clock and calendar, the real index.
StoreEnvironment storeEnvironment() {
  StoreEnvironment environment;
  environment.home = homeDirectory();
  return environment;
}

}  // namespace

AppController::AppController(QObject* parent)
    : QObject(parent),
      m_preferences(openPreferences()),
      m_store(std::make_unique<Store>(indexCacheDirectory(), *m_preferences, storeEnvironment())),
      m_views(std::make_unique<ViewServices>(*m_store, std::make_shared<LoginItem>())),
      m_commands(std::make_unique<ShellCommands>(
          *m_store, ShellCommands::Actions{[this] { present(); }, [this] { toggleSummary(); },
                                           [this] { hideWindow(); }, [this] { quit(); }})),
      m_engine(std::make_unique<QQmlEngine>()),
      m_trim(new QTimer(this)) {
  ShellCommands::setQmlInstance(m_commands.get());
  ViewServices::prepareEngine(*m_engine);
  // Memory freed by a refresh or a closed window stays in the heaps, in pieces kept for
  // reuse, unless it is handed back; not after every refresh (a streaming session refreshes
  // every few seconds), but once things have been quiet for a while.
  m_trim->setObjectName(QStringLiteral("trimTimer"));
  m_trim->setSingleShot(true);
  m_trim->setInterval(kTrimDelayMs);
  connect(m_trim, &QTimer::timeout, this, [] { malloc_trim(0); });
  connect(m_store.get(), &Store::loadingChanged, m_trim, [this] {
    if (!m_store->loading()) m_trim->start();
  });
}

AppController::~AppController() {
  // The views go before the objects they read. A window that is deleted while shown hides
  // itself on the way, and its signals must not reach us then: m_window is already null.
  if (m_window) disconnect(m_window.get(), nullptr, this, nullptr);
  if (m_popover) disconnect(m_popover->window(), nullptr, this, nullptr);
  m_popover.reset();
  m_window.reset();
  m_engine.reset();
  ShellCommands::setQmlInstance(nullptr);
}

void AppController::launch() {
  // The desktop's appearance and motion settings, followed live.
  m_scheme = std::make_unique<ColorScheme>();
  connect(m_scheme.get(), &ColorScheme::darkChanged, this,
          [this] { m_views->palette().setSystemDark(m_scheme->dark()); });
  connect(m_scheme.get(), &ColorScheme::reduceMotionChanged, this,
          [this] { m_views->motion().setReduced(m_scheme->reduceMotion()); });
  m_views->palette().setSystemDark(m_scheme->dark());
  m_views->motion().setReduced(m_scheme->reduceMotion());

  // The dashboard window; closing it only hides it.
  QQmlComponent component(m_engine.get(),
                          QUrl(ViewServices::viewUrl(QStringLiteral("MainWindow"))));
  m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
  if (!m_window) qFatal("%s", qPrintable(component.errorString()));
  m_window->setGeometry(initialFrame(savedFrame(*m_preferences), currentScreens()));
  connect(m_window.get(), &QWindow::visibleChanged, this, [this] {
    if (m_window->isVisible()) return;
    saveFrame(*m_window, *m_preferences);
    letGo(*m_window);
  });
  connect(m_window.get(), &QWindow::visibilityChanged, this, &AppController::windowShownChanged);
  // Made ready once the window has drawn its first frame (or, should it draw none, a little
  // later): compiling the quick menu and creating its window would otherwise delay that frame.
  const auto prepare = [this] {
    QTimer::singleShot(kPreparePopoverMs, this, &AppController::preparePopover);
  };
  connect(m_window.get(), &QQuickWindow::frameSwapped, this, prepare, Qt::SingleShotConnection);
  QTimer::singleShot(kPreparePopoverFallbackMs, this, &AppController::preparePopover);

  connect(m_store.get(), &Store::windowRequested, this, &AppController::present);
  connect(m_store.get(), &Store::statusRedrawNeeded, this, &AppController::updateUI);

  m_tray = std::make_unique<StatusItemFactory>();
  connect(m_tray.get(), &StatusItemFactory::changed, this, &AppController::attachStatusItem);
  m_tray->start();

  m_notifications = std::make_unique<DesktopNotifications>();
  connect(m_notifications.get(), &NotificationSender::summaryRequested, this,
          &AppController::showSummary);
  connect(m_notifications.get(), &NotificationSender::windowRequested, this,
          &AppController::present);
  m_limitNotifier = std::make_unique<LimitNotifier>(*m_store, *m_preferences, *m_notifications);

  m_events = std::make_unique<SystemEvents>();
  connect(m_events.get(), &SystemEvents::refreshNeeded, m_store.get(), &Store::refreshIfNeeded);
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (m_window->isVisible()) saveFrame(*m_window, *m_preferences);
  });

  present();
  m_store->start();
}

Popover& AppController::popover() {
  if (!m_popover) {
    m_popover = std::make_unique<Popover>(*m_engine, windowsCanBePlaced());
    connect(m_popover.get(), &Popover::opening, m_store.get(), &Store::refreshIfNeeded);
    QQuickWindow* window = m_popover->window();
    connect(window, &QWindow::visibleChanged, this, [this, window] {
      if (!window->isVisible()) letGo(*window);
    });
    connect(window, &QWindow::visibilityChanged, this, &AppController::windowShownChanged);
  }
  return *m_popover;
}

void AppController::preparePopover() {
  if (m_popover) return;
  popover();
  // Its first frame is drawn ahead once there are numbers to draw, the first refresh's:
  // drawn before them, its first showing would lay out and draw most of it again.
  const auto drawAhead = [this] {
    if (m_store->loading() || !m_store->snapshot()) return false;
    m_popover->drawAhead();
    return true;
  };
  if (drawAhead()) return;
  m_drawAhead = connect(m_store.get(), &Store::loadingChanged, this, [this, drawAhead] {
    if (drawAhead()) disconnect(m_drawAhead);
  });
}

// A closed window gives back its surface and, with OpenGL, its scene graph, context, buffers
// and shaders; the next showing builds them again, in about the time a frame takes. (Qt's
// software scene graph keeps a window's scene graph and its image of the window until the
// window itself is deleted.)
void AppController::letGo(QQuickWindow& window) {
  window.setPersistentGraphics(false);
  window.setPersistentSceneGraph(false);
  QTimer::singleShot(0, &window, [this, &window] {
    if (window.isVisible()) return;
    window.releaseResources();
    window.destroy();
    m_trim->start();
  });
}

void AppController::windowShownChanged() {
  const auto onScreen = [](const QWindow* window) {
    return window->isVisible() && window->visibility() != QWindow::Minimized;
  };
  m_store->setWindowShown(onScreen(m_window.get()) || (m_popover && onScreen(m_popover->window())));
}

void AppController::present() {
  if (!m_window) return;
  if (m_popover) m_popover->close();
  useActivationToken(*m_window);
  if (m_window->windowState() & Qt::WindowMinimized) m_window->showNormal();
  m_window->show();
  m_window->raise();
  m_window->requestActivate();
  if (m_store->snapshot()) m_store->refreshIfNeeded();
}

void AppController::toggleSummary() { popover().toggle(); }

void AppController::showSummary() {
  // The popover may not be prepared yet (it is made a moment after the first frame, and let go
  // with its window): ask for it as a click would.
  if (!popover().isVisible()) popover().toggle();
}

void AppController::hideWindow() {
  if (m_popover) m_popover->close();
  if (m_window) m_window->hide();
}

void AppController::quit() { QCoreApplication::quit(); }

void AppController::attachStatusItem() {
  StatusItem* item = m_tray->item();
  if (item == nullptr) return;
  // Once per item: the same item comes back here whenever the panel's kind changes. Qt makes
  // unique connections to member functions only; asked for one to a lambda it connects nothing.
  connect(item, &StatusItem::activated, this, &AppController::itemActivated, Qt::UniqueConnection);
  connect(item, &StatusItem::activationTokenProvided, this, &AppController::keepActivationToken,
          Qt::UniqueConnection);
  connect(m_commands.get(), &ShellCommands::validationChanged, item, &StatusItem::revalidateMenu,
          Qt::UniqueConnection);
  item->setMenu(m_commands->statusMenu());
  applyIcon();
  if (qobject_cast<TrayIconItem*>(item) != nullptr) {
    // An XEmbed tray embeds and draws the icon some time after it is shown: look at its
    // background again once it will have, and once more for a slow tray.
    for (const int ms : {700, 2500}) QTimer::singleShot(ms, this, &AppController::applyIcon);
  }
  updateUI();
}

void AppController::itemActivated(QPoint point) {
  Popover& shown = popover();
  useActivationToken(*shown.window());
  shown.activate(point);
}

void AppController::keepActivationToken(const QString& token) { m_activationToken = token; }

void AppController::useActivationToken(QWindow& window) {
  // A token is good for one activation only. Qt's Wayland platform reads it at the next
  // requestActivate() and clears it; on X11 it is a startup notification id, which the
  // window manager reads from a window when it maps it, so only a hidden one can use it.
  if (m_activationToken.isEmpty()) return;
  const QByteArray token = m_activationToken.toUtf8();
  m_activationToken.clear();
  if (!windowsCanBePlaced()) {
    qputenv("XDG_ACTIVATION_TOKEN", token);
  } else if (!window.isVisible()) {
    x11SetStartupId(window, token);
  }
}

void AppController::applyIcon() {
  if (!m_tray || !m_tray->item()) return;
  // The panel's colours, not the application's appearance: only an XEmbed tray tells them,
  // by its colours property or by what it draws behind the icon.
  const auto choice =
      panelIconColor(m_preferences->value(QLatin1String(kPanelIconColorKey)).toString());
  TrayColors tray;
  if (const auto* xembed = qobject_cast<const TrayIconItem*>(m_tray->item())) {
    tray.foreground = x11TrayForeground();
    if (!tray.foreground) tray.background = screenBehind(xembed->trayIcon().geometry());
  }
  m_tray->item()->setIcon(StatusIcon(statusIconColor(choice, tray)));
}

std::optional<QColor> AppController::screenBehind(const QRect& icon) {
  // The tray draws its background behind the transparent gaps between the icon's dots, so a
  // picture of the icon on screen shows it. Until the tray has embedded and drawn the icon
  // its geometry is empty or off every screen.
  QScreen* screen = icon.isValid() ? QGuiApplication::screenAt(icon.center()) : nullptr;
  if (screen == nullptr) return std::nullopt;
  const QRect area = icon.translated(-screen->geometry().topLeft());
  return dominantColor(
      screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage());
}

void AppController::updateUI() {
  if (!m_tray || !m_tray->item()) return;
  const QFontMetricsF metrics(QGuiApplication::font());
  m_tray->item()->setSummary(statusSummary(
      *m_store, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }));
}

}  // namespace brimwell
