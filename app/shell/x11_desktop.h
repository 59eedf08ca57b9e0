// What the X11 display tells about the panel's tray and the window manager, and the window
// hints Qt does not set itself.
#pragma once

#include <optional>

#include <QByteArray>
#include <QColor>
#include <QString>

class QWindow;

namespace brimwell {

// The foreground colour the XEmbed tray of the default screen asks its icons to use (the
// first of its _NET_SYSTEM_TRAY_COLORS, which GTK trays such as xfce4-panel's set from the
// panel's theme); nothing without an X11 display, a tray, or that property.
std::optional<QColor> x11TrayForeground();

// The name the running window manager gives itself (_NET_WM_NAME of the window named by
// _NET_SUPPORTING_WM_CHECK): "Xfwm4", "GNOME Shell", "wlroots wm" (sway's XWayland), …;
// empty without an X11 display or a window manager that says.
QString x11WindowManagerName();

// Asks taskbars and pagers to leave `window` out (_NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER). Window managers drop the state when a window is hidden, so call
// it before every show(); Qt keeps states it finds there when it maps the window. Nothing
// without an X11 display.
void x11SkipTaskbarAndPager(QWindow& window);

// Names the startup notification `id` (a token a panel provided) on `window` as
// _NET_STARTUP_ID, so that the window manager grants the window that is about to be mapped
// the focus the user's click asked for, and ends the notification. Call while the window is
// hidden. Nothing without an X11 display.
void x11SetStartupId(QWindow& window, const QByteArray& id);

// Gives the keyboard to `window`, which no window manager manages (override-redirect), by
// setting the X input focus at the server's current time. Qt sets it with the time of the last
// event it saw; under XWayland the compositor's window manager moves the focus at the current
// time, and the server ignores any later request carrying an earlier time, so Qt's request
// can be lost when the popover opens right after the compositor refocused another window.
// wlroots lets an application move the focus between its own windows. Nothing without an X11
// display, nor while the window is not mapped.
void x11TakeInputFocus(QWindow& window);

}  // namespace brimwell
