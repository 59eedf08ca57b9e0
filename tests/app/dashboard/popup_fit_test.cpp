// Popovers of the window show whole at every window size: under their button, flipped above
// it, or moved inside the window.
#include <gtest/gtest.h>

#include "app/dashboard/popup_fit.h"

namespace brimwell {
namespace {

// Feeds fitPopup a button rectangle, a popover size, a window size, a horizontal offset, a gap and
// a margin, and compares the returned position, which is relative to the button's top left corner.
// A table walks through the vertical choices in order of preference, below, above, then pushed up
// from below, and through horizontal shifts at both edges. Each place is also turned back into
// window coordinates to prove that the popover lies inside.
TEST(PopupFitTest, StaysInsideTheWindow) {
  const QSizeF note(340, 330);  // the price note
  const double gap = 6, margin = 8;
  const struct {
    const char* what;
    QRectF anchor;  // the button, in the window
    QSizeF window;
    double offsetX;
    QPointF expected;  // relative to the button
  } cases[] = {
      {"room below: under the button", {700, 100, 17, 17}, {788, 650}, 17 - 340, {-323, 23}},
      {"the default window, button low: flipped above",
       {700, 560, 17, 17},
       {788, 650},
       17 - 340,
       {-323, -336}},
      {"just fits below", {700, 289, 17, 17}, {788, 650}, 17 - 340, {-323, 23}},
      {"one point short below, no room above: as low as it fits",
       {700, 290, 17, 17},
       {788, 650},
       17 - 340,
       {-323, 22}},
      {"the smallest window, button low: flipped above",
       {600, 500, 17, 17},
       {686, 588},
       17 - 340,
       {-323, -336}},
      {"the smallest window, button in the middle: as low as it fits, over the button",
       {600, 280, 17, 17},
       {686, 588},
       17 - 340,
       {-323, -30}},
      {"wider than the room to the right: moved left",
       {600, 100, 17, 17},
       {686, 588},
       0,
       {-262, 23}},
      {"wider than the room to the left: moved right",
       {10, 100, 17, 17},
       {686, 588},
       -200,
       {-2, 23}},
  };
  // The "just fits" row has 289 + 23 + 330 = 642, exactly the window's 650 less the margin of 8.
  // One point lower, above would start at 290 - 336 = -46, so the top goes to 642 - 330 = 312,
  // which is 22 from the button.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QPointF place = fitPopup(c.anchor, note, c.window, c.offsetX, gap, margin);
    EXPECT_EQ(place, c.expected);
    const QRectF shown(c.anchor.topLeft() + place, note);
    EXPECT_TRUE(QRectF(QPointF(0, 0), c.window).contains(shown)) << "inside the window";
  }
}

TEST(PopupFitTest, TallerThanTheWindowStartsAtItsTop) {
  const QPointF place = fitPopup({100, 300, 17, 17}, {340, 700}, {686, 588}, 0, 6, 8);
  // When both edges cannot be kept, the top margin wins: window y 8 is -292 from a button at 300.
  EXPECT_EQ(place.y(), 8 - 300);
}

}  // namespace
}  // namespace brimwell
