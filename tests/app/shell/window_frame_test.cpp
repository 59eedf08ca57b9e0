// Where the dashboard window opens, and which display platform the interface asks for.
#include <gtest/gtest.h>
#include <QSettings>
#include <QTemporaryDir>

#include "app/shell/display_platform.h"
#include "app/shell/window_frame.h"

namespace brimwell {
namespace {

// Checks pure start-up decisions by passing in everything they depend on: screens, a settings
// file, environment values and whether a GPU is there. A saved frame goes through two gates,
// savedFrame for its form and then initialFrame for its place and size. The platform functions
// return a value only where the program should impose one, and nothing where the existing choice
// or Qt's default should stand.
const QList<ScreenArea> kScreens = {
    {QRect(0, 0, 1920, 1080), QRect(0, 28, 1920, 1052)},  // a panel at the top
    {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)},
};

TEST(WindowFrameTest, SavedFrameWhenStillReachableElseCentred) {
  struct Case {
    const char* what;
    std::optional<QRect> saved;
    QRect expected;
  };
  // Centred in the first screen's available area, not its full area: x is (1920 - 788) / 2 = 566,
  // and y is 28 + (1052 - 650) / 2 = 229.
  const QRect centred(566, 229, 788, 650);
  const Case cases[] = {
      {"nothing saved", std::nullopt, centred},
      {"saved on the first screen", QRect(100, 100, 900, 700), QRect(100, 100, 900, 700)},
      {"saved on the second screen", QRect(2000, 50, 800, 600), QRect(2000, 50, 800, 600)},
      {"under the top panel", QRect(100, 10, 900, 700), centred},
      {"on a screen that is gone", QRect(4000, 100, 900, 700), centred},
      {"smaller than the minimum", QRect(100, 100, 500, 400), centred},
  };
  // A rejected frame is replaced as a whole, size included: the one at y = 10 starts above the
  // available area's top at 28 and loses its 900 by 700 as well.
  for (const Case& c : cases) {
    EXPECT_EQ(initialFrame(c.saved, kScreens), c.expected) << c.what;
  }
  EXPECT_EQ(initialFrame(std::nullopt, {}), QRect(0, 0, 788, 650)) << "no screens at all";
}

TEST(WindowFrameTest, ReadsBackOnlyAWellFormedFrame) {
  QTemporaryDir folder;
  QSettings settings(folder.filePath("preferences.ini"), QSettings::IniFormat);
  EXPECT_FALSE(savedFrame(settings));
  // Exactly four integers are needed, so three, five, letters or an empty text count as nothing
  // saved.
  for (const char* text : {"1 2 3", "a b c d", "1 2 3 4 5", ""}) {
    settings.setValue(kWindowFrameKey, text);
    EXPECT_FALSE(savedFrame(settings)) << text;
  }
  // A negative x is well formed, as a screen may lie left of the origin; whether the place is
  // reachable is for initialFrame to judge.
  settings.setValue(kWindowFrameKey, "-20 40 800 600");
  EXPECT_EQ(savedFrame(settings), QRect(-20, 40, 800, 600));
}

TEST(DisplayPlatformTest, PrefersXWaylandWhereWindowsCanPlaceThemselves) {
  EXPECT_EQ(preferredPlatform("", "wayland-0", ":0"), QByteArray("xcb"));
  EXPECT_FALSE(preferredPlatform("wayland", "wayland-0", ":0")) << "the user's choice stands";
  EXPECT_FALSE(preferredPlatform("", "wayland-0", "")) << "no XWayland";
  EXPECT_FALSE(preferredPlatform("", "", ":0")) << "already X11";
}

TEST(DisplayPlatformTest, AsksForTheDesktopsFileChooserThroughThePortalTheme) {
  EXPECT_EQ(preferredPlatformTheme("", true), QByteArray("xdgdesktopportal"));
  EXPECT_FALSE(preferredPlatformTheme("qt6ct", true)) << "the user's choice stands";
  EXPECT_FALSE(preferredPlatformTheme("", false)) << "Qt would not find the theme";
}

TEST(DisplayPlatformTest, SoftwareSceneGraphWhereOpenGLCanOnlyBeDrawnOnTheProcessor) {
  struct Case {
    GraphicsHints hints;
    bool software;
  };
  // With quickBackend empty, one sign is enough: no GPU device, alwaysSoftware set to "1", or a
  // galliumDriver of llvmpipe or softpipe. A "0" or "iris" is not a sign. With quickBackend set
  // the answer is false even for "software", because the question is whether to impose the
  // software renderer, not whether it is in use.
  const Case cases[] = {
      {{.quickBackend = "", .alwaysSoftware = "", .galliumDriver = "", .gpuDevice = true}, false},
      {{.quickBackend = "", .alwaysSoftware = "", .galliumDriver = "", .gpuDevice = false}, true},
      {{.quickBackend = "", .alwaysSoftware = "1", .galliumDriver = "", .gpuDevice = true}, true},
      {{.quickBackend = "", .alwaysSoftware = "0", .galliumDriver = "", .gpuDevice = true}, false},
      {{.quickBackend = "", .alwaysSoftware = "", .galliumDriver = "llvmpipe", .gpuDevice = true},
       true},
      {{.quickBackend = "", .alwaysSoftware = "", .galliumDriver = "softpipe", .gpuDevice = true},
       true},
      {{.quickBackend = "", .alwaysSoftware = "", .galliumDriver = "iris", .gpuDevice = true},
       false},
      // The environment's choice stands, either way.
      {{.quickBackend = "rhi", .alwaysSoftware = "1", .galliumDriver = "", .gpuDevice = false},
       false},
      {{.quickBackend = "software", .alwaysSoftware = "", .galliumDriver = "", .gpuDevice = true},
       false},
  };
  for (const Case& c : cases) {
    // The cases have no names, so the hints label a failure: the "iris" row reads "||iris|gpu".
    SCOPED_TRACE((c.hints.quickBackend + '|' + c.hints.alwaysSoftware + '|' +
                  c.hints.galliumDriver + (c.hints.gpuDevice ? "|gpu" : "|none"))
                     .toStdString());
    EXPECT_EQ(prefersSoftwareSceneGraph(c.hints), c.software);
  }
}

}  // namespace
}  // namespace brimwell
