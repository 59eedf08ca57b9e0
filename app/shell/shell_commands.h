// The application's commands as the window's menu and the popover reach them, and when the
// menu offers each one.
#pragma once

#include <functional>

#include <QList>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "app/shell/status_menu.h"
#include "app/state/qml_singleton.h"

namespace brimwell {

class Store;

// The menu's validation follows the store: "Refresh" is unavailable while a refresh runs,
// "Export CSV…" while there is nothing to export (no snapshot, no responses in the period,
// exporting or rebuilding), and both and "Settings…" while the settings sheet is open. The
// commands themselves are the shell's, installed as functions. Main thread only.
class ShellCommands : public QObject, public QmlSingleton<ShellCommands> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY validationChanged)
  Q_PROPERTY(bool exportEnabled READ exportEnabled NOTIFY validationChanged)
  Q_PROPERTY(bool settingsEnabled READ settingsEnabled NOTIFY validationChanged)
  Q_PROPERTY(QString version READ version CONSTANT)

 public:
  struct Actions {
    std::function<void()> present;        // show, raise and activate the window
    std::function<void()> toggleSummary;  // open or close the popover
    std::function<void()> hideWindow;
    std::function<void()> quit;
  };

  // `store` must outlive the commands.
  ShellCommands(Store& store, Actions actions, QObject* parent = nullptr);

  bool refreshEnabled() const;
  bool exportEnabled() const;
  bool settingsEnabled() const;
  // "Brimwell" and the project's version, for the about box.
  QString version() const;

  Q_INVOKABLE void present();
  Q_INVOKABLE void toggleSummary();
  Q_INVOKABLE void hideWindow();
  Q_INVOKABLE void quit();
  Q_INVOKABLE void refresh();
  // Brings the window forward and opens the settings sheet.
  Q_INVOKABLE void openSettings();
  // Brings the window forward and asks where to export, when there is anything to export.
  Q_INVOKABLE void exportUsage();

  // The status item's menu: "Open Brimwell", "Refresh", a separator, "Settings…" and "Quit
  // Brimwell", running these commands and validated as the window's menu is. The entries
  // refer to the commands, which must outlive them.
  QList<StatusMenuEntry> statusMenu();

 signals:
  void validationChanged();

 private:
  Store& m_store;
  Actions m_actions;
};

}  // namespace brimwell
