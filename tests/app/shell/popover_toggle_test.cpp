// What a click on the status item does, with the focus loss the same click causes.
#include "app/shell/popover_toggle.h"

#include <gtest/gtest.h>

namespace brimwell {
namespace {

using namespace std::chrono_literals;
using Action = PopoverToggle::Action;
// A fixed instant: the tests move time by passing offsets from it, so nothing here sleeps or reads
// a real clock.
const PopoverToggle::Clock::time_point t0{std::chrono::seconds(1000)};

TEST(PopoverToggleTest, ClickOpensAClosedPopoverAndClosesAnOpenOne) {
  PopoverToggle toggle;
  EXPECT_EQ(toggle.activated(false, t0), Action::open);
  EXPECT_EQ(toggle.activated(true, t0 + 2s), Action::close);
  EXPECT_EQ(toggle.activated(false, t0 + 4s), Action::open);
}

TEST(PopoverToggleTest, FocusLostToTheSameClickKeepsThePopoverClosed) {
  struct Case {
    const char* what;
    std::chrono::milliseconds activationAfterHide;
    Action expected;
  };
  // The limit itself still counts as the same click: 300 ms after the hide stays closed, 301 ms
  // opens.
  const Case cases[] = {
      {"activation right after the press hid it", 0ms, Action::stayClosed},
      {"a slow release", 120ms, Action::stayClosed},
      {"at the limit", 300ms, Action::stayClosed},
      {"just past the limit: a new click", 301ms, Action::open},
      {"a click elsewhere long before", 5s, Action::open},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new toggle for each case, since an activation uses up the noted focus loss and would
    // otherwise affect the next one.
    PopoverToggle toggle;
    toggle.hiddenByFocusLoss(t0);
    EXPECT_EQ(toggle.activated(false, t0 + c.activationAfterHide), c.expected);
  }
}

TEST(PopoverToggleTest, FocusLossAbsorbsOneActivationOnly) {
  PopoverToggle toggle;
  toggle.hiddenByFocusLoss(t0);
  EXPECT_EQ(toggle.activated(false, t0 + 100ms), Action::stayClosed);
  // 200 ms is still inside the 300 ms limit, so only the mark used up by the first activation lets
  // this one open.
  EXPECT_EQ(toggle.activated(false, t0 + 200ms), Action::open) << "a second, quick click";
}

TEST(PopoverToggleTest, VisiblePopoverAlwaysCloses) {
  PopoverToggle toggle;
  toggle.hiddenByFocusLoss(t0);  // hidden, then shown again by other means
  EXPECT_EQ(toggle.activated(true, t0 + 50ms), Action::close);
  EXPECT_EQ(toggle.activated(false, t0 + 100ms), Action::open) << "the mark was used up";
}

TEST(PopoverToggleTest, ActivationOlderThanTheFocusLossIsANewClick) {
  PopoverToggle toggle;
  toggle.hiddenByFocusLoss(t0);
  // The difference here is -10 ms, so a check against the upper limit alone would wrongly keep the
  // popover closed.
  EXPECT_EQ(toggle.activated(false, t0 - 10ms), Action::open);
}

TEST(PopoverToggleTest, TheIntervalIsConfigurable) {
  PopoverToggle toggle(50ms);
  toggle.hiddenByFocusLoss(t0);
  // With the default limit, 60 ms would still keep it closed; the 50 ms given here makes it a new
  // click.
  EXPECT_EQ(toggle.activated(false, t0 + 60ms), Action::open);
}

}  // namespace
}  // namespace brimwell
