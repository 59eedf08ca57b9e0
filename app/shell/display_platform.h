// Which display platform the interface runs on, chosen before the application starts.
#pragma once

#include <QByteArray>
#include <optional>

namespace brimwell {

// A Wayland window cannot place itself, so the popover could not open under the status item;
// where XWayland is there too, the interface runs on it (xcb). The platform to ask for, given
// QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY as found in the environment: nothing when the
// user chose one already or there is no choice to make. Pure.
std::optional<QByteArray> preferredPlatform(const QByteArray& requested,
                                            const QByteArray& waylandDisplay,
                                            const QByteArray& x11Display);

// The export's save panel is the desktop's own file chooser when Qt's platform theme offers
// one. Qt picks its desktop portal theme only inside sandboxes, so the theme to ask for, given
// QT_QPA_PLATFORMTHEME and whether that theme's plugin is installed: the portal's, unless the
// user chose a theme. The portal theme keeps whatever theme Qt would have used for everything
// but file dialogs. Pure.
std::optional<QByteArray> preferredPlatformTheme(const QByteArray& requested,
                                                 bool portalThemeInstalled);

// Applies preferredPlatform() and preferredPlatformTheme() to this process's environment. Call
// before the QApplication.
void choosePlatform();

// Whether the interface has a display to start on: a platform that needs none was asked for
// (offscreen, minimal, vnc…), or the Wayland or X display the environment names accepts a
// connection. Without one Qt's platform plugin aborts the process, as over SSH.
bool displayReachable();

// Whether windows of the running application can place themselves (not on Wayland).
bool windowsCanBePlaced();

}  // namespace brimwell
