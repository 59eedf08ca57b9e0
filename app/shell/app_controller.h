// The composition root of the desktop application: it owns and wires everything.
#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

class QQmlEngine;
class QQuickWindow;
class QSettings;
class QTimer;
class QWindow;

namespace brimwell {

class ColorScheme;
class LimitNotifier;
class NotificationSender;
class Popover;
class ShellCommands;
class StatusItemFactory;
class Store;
class SystemEvents;
class ViewServices;

// Owns the store over the user's home (index cache in the user's cache folder, preferences in
// the configuration folder), the one QML engine, the dashboard window, the popover, the
// status item and the platform services, and wires them: the store's callbacks redraw the
// status item and bring the window forward; the limit notifications go to the desktop, and
// acting on one opens the popover or the window; waking, time-zone changes, midnight and opening
// the popover refresh when needed; the store learns whether any window is on screen; the desktop's
// colour scheme and reduce-motion setting reach the views. The process ends only by Quit. Main
// thread only; needs a QApplication.
class AppController : public QObject {
  Q_OBJECT

 public:
  explicit AppController(QObject* parent = nullptr);
  ~AppController() override;

  // Builds the windows and the status item, shows the window and starts the store. Once.
  void launch();

  // Shows, raises and activates the window (restoring it when minimised) and refreshes when
  // a snapshot exists and the last refresh is not recent.
  Q_INVOKABLE void present();

 private:
  Popover& popover();
  // Makes the popover ready before the first click on the item, and draws it ahead.
  void preparePopover();
  void letGo(QQuickWindow& window);
  // Tells the store whether a window is on screen (shown and not minimised): while none is,
  // nothing it shows needs the minute's tick.
  void windowShownChanged();
  void toggleSummary();
  void showSummary();
  void hideWindow();
  void quit();
  void updateUI();
  void applyIcon();
  // The colour of the screen behind the XEmbed icon at `icon`, once the tray shows it there.
  static std::optional<QColor> screenBehind(const QRect& icon);
  void attachStatusItem();
  void itemActivated(QPoint point);
  void keepActivationToken(const QString& token);
  // Hands the token the panel gave with the last click to `window`, which is about to be
  // shown and to ask for the focus.
  void useActivationToken(QWindow& window);

  std::unique_ptr<QSettings> m_preferences;
  std::unique_ptr<Store> m_store;
  std::unique_ptr<ViewServices> m_views;
  std::unique_ptr<ShellCommands> m_commands;
  std::unique_ptr<QQmlEngine> m_engine;
  std::unique_ptr<QQuickWindow> m_window;
  std::unique_ptr<Popover> m_popover;
  std::unique_ptr<ColorScheme> m_scheme;
  std::unique_ptr<SystemEvents> m_events;
  std::unique_ptr<StatusItemFactory> m_tray;
  std::unique_ptr<NotificationSender> m_notifications;
  std::unique_ptr<LimitNotifier> m_limitNotifier;
  QString m_activationToken;
  QMetaObject::Connection m_drawAhead;  // waits for the first refresh to draw the popover
  QTimer* m_trim;  // gives freed heap memory back once things have been quiet for a while
};

}  // namespace brimwell
