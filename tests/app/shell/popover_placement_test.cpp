// Where the popover opens for panels on every edge, several screens and no anchor.
#include "app/shell/popover_placement.h"

#include <gtest/gtest.h>

namespace brimwell {
namespace {

// Checks three choices made for the popover: where it opens, which part of an output is free of
// panels, and which window style a window manager gets. Each is a plain call on values, so the
// tables need no real screens. Positions are the popover's top-left corner, and nearly all rows
// use this 300 by 400 size.
const QSize kPopover(300, 400);
const QRect kScreen(0, 0, 1920, 1080);

// Stands for a click as a rectangle of one pixel. Its lower edge is y + 1, which is why a popover
// opening right below a click at y = 100 starts at 101.
QRect at(int x, int y) { return QRect(x, y, 1, 1); }

TEST(PopoverPlacementTest, OpensUnderOrAboveTheAnchorInsideTheFreeArea) {
  struct Case {
    const char* what;
    QList<ScreenArea> screens;
    std::optional<QRect> anchor;
    QPoint cursor;
    QPoint expected;
  };
  // The first rectangle is the whole screen and the second what its panels leave free, so the
  // strip between them is the panel: here the top 32 rows.
  const ScreenArea topPanel{kScreen, QRect(0, 32, 1920, 1048)};
  const ScreenArea bottomPanel{kScreen, QRect(0, 0, 1920, 1040)};
  const ScreenArea leftPanel{kScreen, QRect(48, 0, 1872, 1080)};
  const ScreenArea second{QRect(1920, 0, 2560, 1440), QRect(1920, 28, 2560, 1412)};
  // Across, the popover is centred on the anchor and then clamped to the free area: 1000 - 150 =
  // 850, the 24-wide icon gives 990 + 12 - 150 = 852, and a click at 1910 is held at 1920 - 300 =
  // 1620. Down, it goes below the anchor, or above it when there is no room: 1040 - 400 = 640. An
  // anchor is used only when it lies on a panel, meaning on a screen but outside its free area;
  // otherwise the cursor replaces it. With no screens at all the anchor is taken as it is.
  const Case cases[] = {
      {"top panel: centred under the click, below the panel",
       {topPanel},
       at(1000, 16),
       {},
       {850, 32}},
      {"top panel tray geometry: under the icon", {topPanel}, QRect(990, 4, 24, 24), {}, {852, 32}},
      {"bottom panel: above the panel", {bottomPanel}, at(1000, 1060), {}, {850, 640}},
      {"bottom panel tray geometry: above it",
       {bottomPanel},
       QRect(990, 1048, 24, 24),
       {},
       {852, 640}},
      {"right edge: kept on the screen", {topPanel}, at(1910, 16), {}, {1620, 32}},
      {"left edge: kept on the screen", {topPanel}, at(5, 16), {}, {0, 32}},
      {"left panel, low icon: beside the panel, above the click",
       {leftPanel},
       at(24, 1000),
       {},
       {48, 600}},
      {"left panel, high icon: beside the panel, below the click",
       {leftPanel},
       at(24, 100),
       {},
       {48, 101}},
      {"second screen: its own free area", {topPanel, second}, at(3000, 14), {}, {2850, 28}},
      {"second screen right edge", {topPanel, second}, at(4470, 14), {}, {4180, 28}},
      {"no anchor: the cursor stands in", {topPanel}, std::nullopt, {500, 10}, {350, 32}},
      {"no anchor, cursor low: above it", {topPanel}, std::nullopt, {500, 900}, {350, 500}},
      {"cursor off every screen: the nearest one",
       {topPanel, second},
       std::nullopt,
       {5000, -20},
       {4180, 28}},
      {"no free area reported: the whole screen, from the cursor",
       {{kScreen, QRect()}},
       at(1000, 10),
       {1200, 12},
       {1050, 13}},
      {"icon-relative point (waybar), bottom panel: the cursor",
       {bottomPanel},
       at(8, 17),
       {1000, 1060},
       {850, 640}},
      {"icon-relative point, screen without panels (XWayland): the cursor",
       {{kScreen, kScreen}},
       at(8, 17),
       {1000, 16},
       {850, 17}},
      {"(0, 0), no position: the cursor", {bottomPanel}, at(0, 0), {1000, 1060}, {850, 640}},
      {"point off every screen: the cursor",
       {topPanel, second},
       at(5000, -20),
       {3000, 14},
       {2850, 28}},
      {"point in the free area, not on a panel: the cursor",
       {topPanel},
       at(400, 500),
       {1000, 16},
       {850, 32}},
      {"no screens: unclamped", {}, at(1000, 10), {}, {850, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(popoverPosition(kPopover, c.anchor, c.cursor, c.screens), c.expected);
  }
}

TEST(PopoverPlacementTest, PopoverLargerThanTheFreeAreaKeepsItsCornerInside) {
  const ScreenArea small{QRect(0, 0, 800, 600), QRect(0, 30, 800, 570)};
  // Neither side fits: the right-hand limit would be 800 - 1000 = -200 and the lower one 600 - 700
  // = -100. The top-left limit has to win over those, which gives (0, 30).
  EXPECT_EQ(popoverPosition(QSize(1000, 700), at(400, 10), {}, {small}), QPoint(0, 30));
}

TEST(PopoverPlacementTest, FreeAreaLiesAwayFromTheClickedPanel) {
  struct Case {
    const char* what;
    QRect output;
    QSize free;
    QPoint pointer;
    QRect expected;
  };
  const QRect second(1280, 0, 1920, 1080);
  // The free area comes with a size but no position, so the pointer, which is on the clicked
  // panel, tells which side the missing strip is on. With 1080 - 1050 = 30 rows missing, a pointer
  // at y = 15 moves the area down to 30, while one at 1070 leaves it at 0. Width works the same
  // way, and both can apply at once, as with the pointer at (10, 10).
  const Case cases[] = {
      {"top panel", kScreen, QSize(1920, 1050), QPoint(900, 15), QRect(0, 30, 1920, 1050)},
      {"bottom panel", kScreen, QSize(1920, 1050), QPoint(900, 1070), QRect(0, 0, 1920, 1050)},
      {"left panel", kScreen, QSize(1872, 1080), QPoint(20, 500), QRect(48, 0, 1872, 1080)},
      {"right panel", kScreen, QSize(1872, 1080), QPoint(1900, 500), QRect(0, 0, 1872, 1080)},
      {"top and left panels", kScreen, QSize(1872, 1050), QPoint(10, 10),
       QRect(48, 30, 1872, 1050)},
      {"second output, top panel", second, QSize(1920, 1052), QPoint(2000, 12),
       QRect(1280, 28, 1920, 1052)},
      {"panels keep no zone: the whole output", kScreen, QSize(1920, 1080), QPoint(900, 15),
       kScreen},
      {"no size told: the whole output", kScreen, QSize(), QPoint(900, 15), kScreen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(panelFreeArea(c.output, c.free, c.pointer), c.expected) << c.what;
  }
}

TEST(PopoverPlacementTest, OverrideRedirectOnlyWhereTheWindowManagerCentresWindows) {
  // Two spellings of one name: the match must ignore case.
  for (const char* manager : {"wlroots wm", "Wlroots WM"}) {
    EXPECT_EQ(popoverWindowStyle(manager), PopoverWindowStyle::overrideRedirect) << manager;
  }
  for (const char* manager : {"GNOME Shell", "Mutter", "Xfwm4", "Openbox", "KWin", ""}) {
    EXPECT_EQ(popoverWindowStyle(manager), PopoverWindowStyle::managed) << manager;
  }
}

}  // namespace
}  // namespace brimwell
