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

// What says whether OpenGL here can only be a software rasteriser.
struct GraphicsHints {
  QByteArray quickBackend;    // QT_QUICK_BACKEND
  QByteArray alwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE
  QByteArray galliumDriver;   // GALLIUM_DRIVER
  bool gpuDevice = true;      // a DRM device (/dev/dri/card*, renderD*) or an NVIDIA one
};

// Mesa's llvmpipe, softpipe and swrast draw Qt Quick's OpenGL scene graph on the processor,
// more slowly than Qt Quick's own software scene graph draws these views, and hold far more
// memory (the compiler and its compiled shaders). True when GL can only be one of those: the
// user asked Mesa for software, or there is no GPU device at all (virtual machines, headless
// and remote sessions); false when QT_QUICK_BACKEND chose a scene graph already. Pure.
bool prefersSoftwareSceneGraph(const GraphicsHints& hints);

// Applies prefersSoftwareSceneGraph() to what this machine and environment say. Call before
// the first window is created.
void chooseSceneGraph();

// Whether windows of the running application can place themselves (not on Wayland).
bool windowsCanBePlaced();

}  // namespace brimwell
