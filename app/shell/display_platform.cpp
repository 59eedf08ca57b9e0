// Preferring XWayland, where windows can place themselves.
#include "app/shell/display_platform.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>

namespace brimwell {

std::optional<QByteArray> preferredPlatform(const QByteArray& requested,
                                            const QByteArray& waylandDisplay,
                                            const QByteArray& x11Display) {
  if (!requested.isEmpty() || waylandDisplay.isEmpty() || x11Display.isEmpty()) {
    return std::nullopt;
  }
  return QByteArray("xcb");
}

std::optional<QByteArray> preferredPlatformTheme(const QByteArray& requested,
                                                 bool portalThemeInstalled) {
  if (!requested.isEmpty() || !portalThemeInstalled) return std::nullopt;
  return QByteArray("xdgdesktopportal");
}

void choosePlatform() {
  if (const auto platform = preferredPlatform(qgetenv("QT_QPA_PLATFORM"),
                                              qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"))) {
    qputenv("QT_QPA_PLATFORM", *platform);
  }
  const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QLatin1String("/platformthemes/libqxdgdesktopportal.so");
  if (const auto theme =
          preferredPlatformTheme(qgetenv("QT_QPA_PLATFORMTHEME"), QFileInfo::exists(plugin))) {
    qputenv("QT_QPA_PLATFORMTHEME", *theme);
  }
}

bool windowsCanBePlaced() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace brimwell
