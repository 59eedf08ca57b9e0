// "Open at login" as an XDG autostart entry.
#pragma once

#include <QString>

#include "app/kit/login_item_service.h"

namespace brimwell {

// The autostart entry $XDG_CONFIG_HOME/autostart/<productID>.desktop (XDG_CONFIG_HOME
// defaults to ~/.config), which desktops following the XDG autostart rules start at login.
// Registering writes it atomically (a temporary file renamed into place), creating the
// folder when missing; unregistering removes it. Main thread only; touches only that file.
class LoginItem final : public LoginItemService {
 public:
  // The user's entry, starting the running executable (runningExecutable()): the installed
  // program when it runs installed, the build's own when it runs from a build folder.
  LoginItem();
  // An entry at `entryPath` that starts `executable`.
  LoginItem(QString entryPath, QString executable);

  // Where the user's autostart entry lives.
  static QString defaultEntryPath();

  const QString& entryPath() const { return m_entryPath; }

  bool setEnabled(bool enabled) override;
  // `enabled` exactly when the entry is a file that is neither hidden (Hidden=true) nor
  // switched off in the desktop's startup settings (X-GNOME-Autostart-enabled=false).
  LoginItemStatus status() const override;

 private:
  QString m_entryPath;
  QString m_executable;
};

// The text of the autostart entry that starts `executable`, and starts nothing once that file
// is gone (TryExec).
QString autostartEntry(const QString& executable);

// `program` as the Exec value of a desktop entry: quoted when it holds a space or another
// reserved character, with the escapes of the Desktop Entry rules (inside quotes \" \` \$
// \\, then the string escapes that double every backslash, and %% for a percent sign), so
// that the desktop runs exactly that file whatever its path holds.
QString desktopExecValue(const QString& program);

}  // namespace brimwell
