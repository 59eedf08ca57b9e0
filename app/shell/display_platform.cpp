// Preferring XWayland, where windows can place themselves, and the software scene graph where
// OpenGL would be drawn on the processor anyway.
#include "app/shell/display_platform.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QList>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace brimwell {

// Chooses Qt's platform plugin, platform theme and scene graph from the environment, and tells
// whether a display can be reached at all. The preferred… and prefers… functions decide from their
// arguments alone; the choose… functions gather the real values and apply the result. Qt reads the
// platform variables while the application object is built, so choosePlatform() has to run before
// that, and chooseSceneGraph() before the first Quick window is made. displayReachable() reads the
// same platform variable that choosePlatform() may have set. windowsCanBePlaced() needs the
// running application, whose platform name it asks for.
std::optional<QByteArray> preferredPlatform(const QByteArray& requested,
                                            const QByteArray& waylandDisplay,
                                            const QByteArray& x11Display) {
  // A platform the user asked for wins, and xcb is picked only when both a Wayland and an X
  // display are announced.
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
  // The theme is requested only if its plugin file exists in Qt's own plugin folder.
  const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QLatin1String("/platformthemes/libqxdgdesktopportal.so");
  if (const auto theme =
          preferredPlatformTheme(qgetenv("QT_QPA_PLATFORMTHEME"), QFileInfo::exists(plugin))) {
    qputenv("QT_QPA_PLATFORMTHEME", *theme);
  }
}

namespace {

// Whether a Wayland compositor listens on `name` (absolute, or in XDG_RUNTIME_DIR).
bool waylandReachable(const QByteArray& name) {
  if (name.isEmpty()) return false;
  // With XDG_RUNTIME_DIR at /run/user/1000, wayland-0 becomes /run/user/1000/wayland-0.
  const QByteArray path = name.startsWith('/') ? name : qgetenv("XDG_RUNTIME_DIR") + '/' + name;
  sockaddr_un address{};
  // A path that exactly fills the field is refused too, which leaves room for the terminating zero
  // that the zeroed structure provides.
  if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool connected =
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(socket);
  return connected;
}

// Whether an X server accepts us on `name`: the same connection Qt's xcb plugin makes.
bool x11Reachable(const QByteArray& name) {
  if (name.isEmpty()) return false;
  xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
  // xcb_connect returns an object even on failure, so the error is asked for separately and the
  // object is released in both cases.
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

}  // namespace

bool displayReachable() {
  const QByteArray requested = qgetenv("QT_QPA_PLATFORM");
  // Plugins such as offscreen need no display, so a request naming only those succeeds without a
  // connection. With offscreen;xcb the flag drops to false and the displays are tried.
  bool displayless = !requested.isEmpty();
  for (const QByteArray& platform : requested.split(';')) {
    if (platform.startsWith("xcb") || platform.startsWith("wayland")) displayless = false;
  }
  return displayless || waylandReachable(qgetenv("WAYLAND_DISPLAY")) ||
         x11Reachable(qgetenv("DISPLAY"));
}

bool prefersSoftwareSceneGraph(const GraphicsHints& hints) {
  if (!hints.quickBackend.isEmpty()) return false;
  const QByteArray always = hints.alwaysSoftware.trimmed().toLower();
  // Any other text counts as on, so 1, true and even no choose software; blank, 0 and false go on
  // to the next hints.
  if (!always.isEmpty() && always != "0" && always != "false") return true;
  const QByteArray gallium = hints.galliumDriver.trimmed().toLower();
  if (gallium == "llvmpipe" || gallium == "softpipe" || gallium == "swr") return true;
  return !hints.gpuDevice;
}

void chooseSceneGraph() {
  const auto any = [](const char* folder, const char* prefix) {
    // QDir::System is needed because device nodes are not regular files and would otherwise be
    // left out.
    QDirIterator it(QString::fromLatin1(folder), {QString::fromLatin1(prefix) + u'*'},
                    QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    return it.hasNext();
  };
  const GraphicsHints hints{
      .quickBackend = qgetenv("QT_QUICK_BACKEND"),
      .alwaysSoftware = qgetenv("LIBGL_ALWAYS_SOFTWARE"),
      .galliumDriver = qgetenv("GALLIUM_DRIVER"),
      .gpuDevice = any("/dev/dri", "card") || any("/dev/dri", "renderD") || any("/dev", "nvidia"),
  };
  if (prefersSoftwareSceneGraph(hints)) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
}

bool windowsCanBePlaced() {
  // A prefix test, so variants such as wayland-egl count as Wayland too.
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace brimwell
