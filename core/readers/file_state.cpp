// The check a reader state loaded from the index cache must pass before it is trusted.
#include "core/readers/file_state.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/readers/clean_model.h"

namespace brimwell {
namespace {

// The bounds that the readers and the WindowLimit constructor keep for everything they build;
// a cached value outside them was not written by this program, or not by this version of it.
constexpr int64_t kMaxCounter = 100'000'000'000'000;  // 10^14
constexpr double kLatestReset = 253402300799.0;       // 9999-12-31 23:59:59 UTC, since 1970

bool counterInBounds(int64_t value) { return value >= 0 && value <= kMaxCounter; }

// Asked for every event of a loaded state, which mostly share one or two models: the answer
// for each name is worked out once per thread.
bool isNormalised(ModelName model) {
  thread_local std::vector<int8_t> known;  // by name id: 0 not asked yet, 1 yes, -1 no
  const uint32_t id = model.id();
  if (id >= known.size()) known.resize(id + 1, 0);
  if (known[id] == 0) known[id] = cleanModel(model.view()) == model.view() ? 1 : -1;
  return known[id] > 0;
}

bool windowInBounds(const WindowLimit& window) {
  const double reset = window.reset.unixSeconds();
  return window.minutes >= 1 && window.minutes <= 599'999 &&  //
         window.used >= 0 && window.used <= 100 &&            // false for NaN
         reset >= 0 && reset <= kLatestReset;
}

bool countsInBounds(const CodexCounts& c) {
  return counterInBounds(c.prompt) && counterInBounds(c.read) && counterInBounds(c.write) &&
         counterInBounds(c.output) && counterInBounds(c.think) && counterInBounds(c.total);
}

bool eventIsValid(const Event& event, Provider provider) {
  const Tokens& t = event.tokens;
  return event.provider == provider && std::isfinite(event.time.seconds) &&
         counterInBounds(t.input) && counterInBounds(t.read) && counterInBounds(t.write) &&
         counterInBounds(t.longWrite) && counterInBounds(t.output) &&
         counterInBounds(t.reasoning) && t.reasoning <= t.output && isNormalised(event.model);
}

}  // namespace

bool FileState::isValid(Provider provider) const {
  // Malformed lines are only trusted from the current reader: an older one may have failed on
  // lines this one reads, so such a state is read again from the start.
  if (malformed > 0 && readerVersion != kReaderVersion) return false;
  if (offset < 0 || size < 0 || offset > size) return false;
  if (malformed < 0 || malformed > size) return false;
  if (!std::isfinite(modified)) return false;
  if (!isNormalised(currentModel)) return false;
  if (plan) {
    if (!std::isfinite(plan->observed.unixSeconds())) return false;
    for (const WindowLimit& window : plan->windows) {
      if (!windowInBounds(window)) return false;
    }
  }
  if (lineage && lineage->lineTime && !std::isfinite(lineage->lineTime->seconds)) return false;
  if (previous && !countsInBounds(*previous)) return false;
  if (last && !countsInBounds(*last)) return false;
  for (const Event& event : events) {
    if (!eventIsValid(event, provider)) return false;
  }
  return true;
}

}  // namespace brimwell
