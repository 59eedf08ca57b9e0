// Preferring XWayland, where windows can place themselves, and the software scene graph where
// OpenGL would be drawn on the processor anyway.
#include "app/shell/display_platform.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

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

bool prefersSoftwareSceneGraph(const GraphicsHints& hints) {
  if (!hints.quickBackend.isEmpty()) return false;
  const QByteArray always = hints.alwaysSoftware.trimmed().toLower();
  if (!always.isEmpty() && always != "0" && always != "false") return true;
  const QByteArray gallium = hints.galliumDriver.trimmed().toLower();
  if (gallium == "llvmpipe" || gallium == "softpipe" || gallium == "swr") return true;
  return !hints.gpuDevice;
}

void chooseSceneGraph() {
  const auto any = [](const char* folder, const char* prefix) {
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
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace brimwell
