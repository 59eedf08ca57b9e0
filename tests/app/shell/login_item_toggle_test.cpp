// The "Open at login" procedure: what the switch shows and says after each outcome.
#include "app/kit/login_item_toggle.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/shell/login_item.h"
#include "tests/app/kit/scripted_login_item.h"

namespace brimwell {
namespace {

using testing::ScriptedLoginItem;

// Drives toggleLoginItem first with a scripted service and then with a real LoginItem on temporary
// files, checking the switch position and message it returns. The script sets the request's
// success and the status found afterwards independently, so the two can disagree. The expected
// position follows that later status; the message is kFailed for a failed request, kCheck for one
// that succeeded without the wanted status, and otherwise empty.
const QString kFailed =
    QString::fromUtf16(u"Couldn’t update the autostart entry on this computer.");
const QString kCheck = QString::fromUtf16(u"Check the autostart entry in your desktop’s settings.");

TEST(LoginItemToggleTest, OutcomesOfEachRequest) {
  struct Case {
    const char* what;
    bool succeeds;
    LoginItemStatus after;
    bool requested;
    bool shown;
    bool enabled;
    QString message;
  };
  using enum LoginItemStatus;
  // Row three, for example: the request to turn on succeeds but the status is still notRegistered,
  // so the switch shows off and the text is kCheck.
  const Case cases[] = {
      {"turned on", true, enabled, true, false, true, ""},
      {"turned off", true, notRegistered, false, true, false, ""},
      {"turned on, but the desktop does not start it", true, notRegistered, true, false, false,
       kCheck},
      {"turned off, but it is still there", true, enabled, false, true, true, kCheck},
      {"turning on failed: the switch springs back", false, notRegistered, true, false, false,
       kFailed},
      {"turning off failed: the switch stays on", false, enabled, false, true, true, kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedLoginItem service(c.succeeds, c.after);
    const LoginItemChange change = toggleLoginItem(service, c.requested, c.shown);
    // The service must be asked exactly once, with the requested value, so neither a retry nor an
    // undoing second call would pass.
    EXPECT_EQ(service.requests, std::vector<bool>{c.requested});
    EXPECT_EQ(change.enabled, c.enabled);
    EXPECT_EQ(change.message, c.message);
  }
}

TEST(LoginItemToggleTest, RealEntrySucceedsAndFailsWithTheRightMessages) {
  QTemporaryDir folder;
  LoginItem good(folder.filePath("autostart/app.ashcombe.quillmere.desktop"), "/usr/bin/brimwell");
  EXPECT_EQ(toggleLoginItem(good, true, false).enabled, true);
  // The entry is already there from the call above, so this also covers turning on twice; the next
  // call then removes that same entry.
  EXPECT_EQ(toggleLoginItem(good, true, false).message, "");
  EXPECT_EQ(toggleLoginItem(good, false, true).enabled, false);

  // The autostart folder's place is taken by a regular file, which stops root as well.
  QFile blocker(folder.filePath("blocked"));
  // Opening for writing is what creates the file; it stays empty, as only its place in the path
  // matters.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  LoginItem blocked(folder.filePath("blocked/autostart/app.ashcombe.quillmere.desktop"),
                    "/usr/bin/brimwell");
  const LoginItemChange change = toggleLoginItem(blocked, true, false);
  EXPECT_FALSE(change.enabled);
  EXPECT_EQ(change.message, kFailed);
}

}  // namespace
}  // namespace brimwell
