// The check a cached reader state must pass before the index trusts it.
#include "core/readers/file_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace brimwell {
namespace {

// Checks isValid(), which decides whether a stored FileState may be used again for a given
// provider. A state that passes is built by codexState(), each case makes a small change to a
// fresh copy, and the expected verdict follows from that change alone. The cases sit on both sides
// of the bounds for offsets, models, plan windows, counters and events. A last test covers the
// state as first constructed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The largest counter a state may hold: the value itself passes and one more fails.
constexpr int64_t kMaxCounter = 100'000'000'000'000;

// A Codex state that passes, with every optional part present.
FileState codexState() {
  // Each optional part is filled because the cases write straight into previous, last, plan and
  // the first event without checking for presence. A new case can rely on this, but removing a
  // part here would break those that reach into it.
  FileState s;
  // An offset in the middle of the size leaves room to move it to the edge: 200 of 200 passes and
  // 201 does not.
  s.offset = 100;
  s.size = 200;
  s.modified = 1767225600.25;
  s.session = 42;
  s.currentModel = "gpt-5";
  s.previous = CodexCounts{10, 2, 1, 5, 1, 15};
  s.last = CodexCounts{10, 2, 1, 5, 1, 15};
  s.plan = Plan{std::nullopt,
                Instant::fromUnix(1767225600),
                {WindowLimit{300, 40, Instant::fromUnix(1767243600), std::nullopt}}};
  // Output is 5 and reasoning 1, so the case that sets reasoning to 6 exceeds the output by one.
  s.events = {
      Event{1, Instant::fromUnix(1767225000), "gpt-5", Provider::codex, Tokens(1, 2, 3, 0, 5, 1)}};
  return s;
}

struct Case {
  const char* name;
  // Edits the state in place before it is checked, so a case can alter several fields together,
  // such as the version and the malformed count.
  std::function<void(FileState&)> change;
  bool valid;
};

// Bounds are inclusive where the rows try them: use from 0 to 100, length from 1 to 599'999
// minutes, reset from 1970 to the last second of the year 9999. NaN and infinity are refused
// wherever they are tried. An empty list of events or windows is fine.
TEST(FileStateTest, IsValidOnlyWithinEveryBound) {
  const Case cases[] = {
      {"unchanged", [](FileState&) {}, true},
      // malformed lines are trusted only from the current reader
      {"no version, nothing malformed", [](FileState& s) { s.readerVersion.reset(); }, true},
      {"no version, one malformed",
       [](FileState& s) {
         // An absent version alone is accepted, as the row above shows. It is the malformed count
         // beside it that makes the state fail.
         s.readerVersion.reset();
         s.malformed = 1;
       },
       false},
      {"version 1, one malformed",
       [](FileState& s) {
         // The older version passes with nothing malformed and fails with a single malformed
         // count, while the version a new state carries allows a count up to the size.
         s.readerVersion = 1;
         s.malformed = 1;
       },
       false},
      {"version 1, nothing malformed", [](FileState& s) { s.readerVersion = 1; }, true},
      {"version 2, malformed equal to size", [](FileState& s) { s.malformed = 200; }, true},
      // offsets
      {"negative offset", [](FileState& s) { s.offset = -1; }, false},
      {"negative size",
       [](FileState& s) {
         s.offset = 0;
         s.size = -1;
       },
       false},
      {"offset beyond size", [](FileState& s) { s.offset = 201; }, false},
      {"offset at size", [](FileState& s) { s.offset = 200; }, true},
      {"negative malformed", [](FileState& s) { s.malformed = -1; }, false},
      {"malformed beyond size", [](FileState& s) { s.malformed = 201; }, false},
      {"modified NaN", [](FileState& s) { s.modified = kNaN; }, false},
      {"modified infinite", [](FileState& s) { s.modified = kInf; }, false},
      // models must already be normalised
      {"current model upper case", [](FileState& s) { s.currentModel = "GPT-5"; }, false},
      {"current model empty", [](FileState& s) { s.currentModel = ""; }, false},
      {"current model dated", [](FileState& s) { s.currentModel = "claude-opus-4-20250514"; },
       false},
      {"event model upper case", [](FileState& s) { s.events[0].model = "Gpt-5"; }, false},
      {"event model unknown", [](FileState& s) { s.events[0].model = "unknown"; }, true},
      // plan windows keep the constructor's bounds
      {"observed NaN", [](FileState& s) { s.plan->observed = Instant{kNaN}; }, false},
      {"minutes 0", [](FileState& s) { s.plan->windows[0].minutes = 0; }, false},
      {"minutes 1", [](FileState& s) { s.plan->windows[0].minutes = 1; }, true},
      {"minutes 599999", [](FileState& s) { s.plan->windows[0].minutes = 599'999; }, true},
      {"minutes 600000", [](FileState& s) { s.plan->windows[0].minutes = 600'000; }, false},
      {"used 0", [](FileState& s) { s.plan->windows[0].used = 0; }, true},
      {"used 100", [](FileState& s) { s.plan->windows[0].used = 100; }, true},
      {"used 100.5", [](FileState& s) { s.plan->windows[0].used = 100.5; }, false},
      {"used negative", [](FileState& s) { s.plan->windows[0].used = -0.5; }, false},
      {"used NaN", [](FileState& s) { s.plan->windows[0].used = kNaN; }, false},
      {"reset 1970", [](FileState& s) { s.plan->windows[0].reset = Instant::fromUnix(0); }, true},
      {"reset before 1970", [](FileState& s) { s.plan->windows[0].reset = Instant::fromUnix(-1); },
       false},
      {"reset 9999-12-31 23:59:59",
       [](FileState& s) { s.plan->windows[0].reset = Instant::fromUnix(253402300799); }, true},
      {"reset in year 10000",
       [](FileState& s) { s.plan->windows[0].reset = Instant::fromUnix(253402300800); }, false},
      {"no windows", [](FileState& s) { s.plan->windows.clear(); }, true},
      // counters
      {"previous at the cap", [](FileState& s) { s.previous->total = kMaxCounter; }, true},
      {"previous beyond the cap", [](FileState& s) { s.previous->total = kMaxCounter + 1; }, false},
      {"last negative", [](FileState& s) { s.last->think = -1; }, false},
      // events
      {"event of the other provider", [](FileState& s) { s.events[0].provider = Provider::claude; },
       false},
      {"event time infinite", [](FileState& s) { s.events[0].time = Instant{-kInf}; }, false},
      {"event tokens negative", [](FileState& s) { s.events[0].tokens.longWrite = -1; }, false},
      {"event tokens beyond the cap",
       [](FileState& s) { s.events[0].tokens.input = kMaxCounter + 1; }, false},
      {"event reasoning above output", [](FileState& s) { s.events[0].tokens.reasoning = 6; },
       false},
      {"no events", [](FileState& s) { s.events.clear(); }, true},
  };
  for (const Case& c : cases) {
    // A fresh state for each case keeps one change from hiding or causing the result of another.
    FileState state = codexState();
    c.change(state);
    EXPECT_EQ(state.isValid(Provider::codex), c.valid) << c.name;
  }
}

// A new state has no events, so nothing ties it to a provider. Once events exist, each must belong
// to the provider asked about, and that is why the filled state fails for Claude.
TEST(FileStateTest, ANewStateIsValidForEitherProvider) {
  EXPECT_TRUE(FileState{}.isValid(Provider::claude));
  EXPECT_TRUE(FileState{}.isValid(Provider::codex));
  EXPECT_FALSE(codexState().isValid(Provider::claude));  // its events are Codex's
}

}  // namespace
}  // namespace brimwell
