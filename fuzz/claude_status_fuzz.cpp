// Fuzzes the reading of Claude Code's account status file into a limit plan.
//
// A plan that comes out holds only the four known windows, each within the bounds the limit
// meters assume, and can be stored in a file state that the cache accepts.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/readers/claude_status.h"
#include "fuzz/fuzz_support.h"

using namespace brimwell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<Plan> plan = claudePlan(bytes);
  if (!plan) return 0;
  fuzz::check(std::isfinite(plan->observed.seconds), "the fetch time is not finite");
  fuzz::check(plan->windows.size() <= 4, "more windows than the file can name");
  for (const WindowLimit& window : plan->windows) {
    fuzz::check(window.minutes == 300 || window.minutes == 10080, "a window of another length");
    fuzz::check(window.used >= 0 && window.used <= 100, "usage outside 0...100");
    fuzz::check(std::isfinite(window.reset.seconds), "the reset time is not finite");
  }
  FileState state;
  state.plan = std::move(plan);
  fuzz::checkStoredForm(state, Provider::claude);
  return 0;
}
