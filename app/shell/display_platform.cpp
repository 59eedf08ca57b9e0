// Preferring XWayland, where windows can place themselves.
#include "app/shell/display_platform.h"

#include <QGuiApplication>

namespace brimwell {

std::optional<QByteArray> preferredPlatform(const QByteArray& requested,
                                            const QByteArray& waylandDisplay,
                                            const QByteArray& x11Display) {
  if (!requested.isEmpty() || waylandDisplay.isEmpty() || x11Display.isEmpty()) {
    return std::nullopt;
  }
  return QByteArray("xcb");
}

void choosePlatform() {
  if (const auto platform = preferredPlatform(qgetenv("QT_QPA_PLATFORM"),
                                              qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"))) {
    qputenv("QT_QPA_PLATFORM", *platform);
  }
}

bool windowsCanBePlaced() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace brimwell
