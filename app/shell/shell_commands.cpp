// The commands of the window's menu and the popover.
#include "app/shell/shell_commands.h"

#include "app/state/store.h"

namespace brimwell {

// Exposes the store's state as menu validation and forwards each command either to a function in
// Actions or to the store. Opening the settings and exporting call present() before they touch the
// store, so the window is asked for first. statusMenu() wraps these same methods, so its entries
// follow the same conditions.
ShellCommands::ShellCommands(Store& store, Actions actions, QObject* parent)
    : QObject(parent), m_store(store), m_actions(std::move(actions)) {
  // The three enabled properties share one notify signal, so a change in one of these store values
  // has them all read again.
  for (auto changed :
       {&Store::loadingChanged, &Store::canExportChanged, &Store::showPreferencesChanged}) {
    connect(&store, changed, this, &ShellCommands::validationChanged);
  }
}

bool ShellCommands::refreshEnabled() const {
  return !m_store.loading() && !m_store.showPreferences();
}

bool ShellCommands::exportEnabled() const {
  return m_store.canExport() && !m_store.showPreferences();
}

bool ShellCommands::settingsEnabled() const { return !m_store.showPreferences(); }

QString ShellCommands::version() const {
  return QStringLiteral("Brimwell ") + QStringLiteral(BRIMWELL_VERSION);
}

void ShellCommands::present() {
  // Calling an empty std::function would throw, so an action left unset makes its command do
  // nothing.
  if (m_actions.present) m_actions.present();
}

void ShellCommands::toggleSummary() {
  if (m_actions.toggleSummary) m_actions.toggleSummary();
}

void ShellCommands::hideWindow() {
  if (m_actions.hideWindow) m_actions.hideWindow();
}

void ShellCommands::quit() {
  if (m_actions.quit) m_actions.quit();
}

void ShellCommands::refresh() { m_store.refresh(false); }

void ShellCommands::openSettings() {
  present();
  m_store.setShowPreferences(true);
}

void ShellCommands::exportUsage() {
  // Checked before present(), so with nothing to export the window stays where it is.
  if (!m_store.canExport()) return;
  present();
  m_store.exportUsage();
}

}  // namespace brimwell

namespace brimwell {

QList<StatusMenuEntry> ShellCommands::statusMenu() {
  // The conditions are lambdas, so they read the store when called, not when the list is built.
  return {
      {QStringLiteral("Open Brimwell"), [this] { present(); }, {}},
      {QStringLiteral("Refresh"), [this] { refresh(); }, [this] { return refreshEnabled(); }},
      {},
      {QStringLiteral("Settings…"), [this] { openSettings(); },
       [this] { return settingsEnabled(); }},
      {QStringLiteral("Quit Brimwell"), [this] { quit(); }, {}},
  };
}

}  // namespace brimwell
