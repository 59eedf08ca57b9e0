// Writes Claude Code's account status file, .claude.json, with cached limit utilisation.
#include "bench/home/claude_status_file.h"

#include <array>
#include <string>
#include <utility>

#include "bench/home/log_time.h"
#include "bench/home/number_text.h"
#include "bench/home/random_text.h"
#include "bench/home/whole_file.h"

namespace brimwell::bench {

// Builds the whole JSON document in one string and writes it in a single call at the end. Ids,
// counters and percentages are drawn from the shared random source while the text grows, so
// moving, adding or removing a draw changes all that is drawn after it, here and in later users of
// the same source. Project paths are copied into the JSON as they are and must need no escaping.
void writeClaudeStatusFile(const std::filesystem::path& home, int64_t now, RandomSource& random,
                           const std::vector<Project>& projects) {
  std::string s;
  // Drawn once and written twice, so that the cached utilisation names the same account as the
  // sign-in entry.
  const std::string account = uuid(random);
  s += "{\n  \"numStartups\": ";
  appendInt(s, random.between(50, 900));
  s += ",\n  \"installMethod\": \"native\",\n  \"autoUpdates\": true,\n  \"userID\": \"";
  appendHex(s, random, 64);
  s += "\",\n  \"projects\": {";
  for (size_t i = 0; i < projects.size(); ++i) {
    s += i ? ",\n    \"" : "\n    \"";
    s += projects[i].cwd;
    s += "\": {\"allowedTools\": [], \"history\": [], \"hasTrustDialogAccepted\": true, "
         "\"lastSessionId\": \"";
    s += uuid(random);
    s += "\"}";
  }
  s += "\n  },\n  \"oauthAccount\": {\"accountUuid\": \"";
  s += account;
  s += "\", \"emailAddress\": \"dev@example.com\", \"organizationUuid\": \"";
  s += uuid(random);
  s += "\", \"displayName\": \"dev\", \"planDisplayName\": \"Max\"},\n"
       "  \"cachedUsageUtilization\": {\"fetchedAtMs\": ";
  appendInt(s, now - 2 * kMinute - random.between(0, 59999));
  s += ", \"accountUuid\": \"";
  s += account;
  s += "\", \"utilization\": {";
  // The weekly windows reset one to six days and some hours from now; each draw is a statement
  // of its own, as the order of draws fixes the bytes.
  auto weekReset = [&] {
    const int64_t days = random.between(1, 6);
    return now + days * kDay + random.between(0, 23) * kHour;
  };
  const int64_t weekly = weekReset();
  const int64_t weeklyOpus = weekReset();
  // The five-hour window ends at the next multiple of five hours since 1970: at hour 12, 12 / 5 *
  // 5 + 5 gives 15. Exactly on a multiple, at hour 10, it also gives 15, so the reset is later
  // than `now`.
  const std::array<std::pair<const char*, int64_t>, 3> windows = {
      {{"five_hour", now / (5 * kHour) * (5 * kHour) + 5 * kHour},
       {"seven_day", weekly},
       {"seven_day_opus", weeklyOpus}}};
  for (size_t i = 0; i < windows.size(); ++i) {
    // Both figures come from one draw and so agree: 42357 gives 42 and 42.357.
    const int64_t thousandths = random.between(1000, 95000);
    s += i ? ", \"" : "\"";
    s += windows[i].first;
    s += "\": {\"utilization\": ";
    appendInt(s, thousandths / 1000);
    s += ", \"utilization_precise\": ";
    appendInt(s, thousandths / 1000);
    s += '.';
    appendDigits(s, thousandths % 1000, 3);
    s += ", \"resets_at\": \"";
    appendIso(s, windows[i].second);
    s += "\"}";
  }
  s += "}}\n}\n";
  writeWholeFile(home / ".claude.json", s, now - kMinute);
}

}  // namespace brimwell::bench
