// Fuzzes the Codex reader with the lines of one input, fed in turn to one file state.
//
// Several lines per input let the fuzzer reach the comparisons with earlier records (repeats,
// totals going backwards, plans replacing plans). After each line: a refused line changed
// nothing, events only grow at the end, counters stay within bounds and the state survives
// the cache.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/readers/codex_reader.h"
#include "fuzz/fuzz_support.h"

using namespace brimwell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static simdjson::dom::parser decoder;
  FileState state;
  state.session = 42;
  int64_t offset = 0;
  for (const std::string_view line : fuzz::splitLines(input, 64)) {
    const fuzz::PaddedCopy padded(line);
    const FileState before = state;
    if (!processCodex(state, padded.view(), decoder, offset)) {
      fuzz::check(fuzz::sameState(state, before), "a refused line changed the state");
    }
    const size_t count = before.events.size();
    fuzz::check(state.events.size() == count || state.events.size() == count + 1,
                "a line removed events or made several");
    fuzz::check(std::equal(before.events.begin(), before.events.end(), state.events.begin(),
                           fuzz::sameEvent),
                "a line changed an earlier event");
    fuzz::check(fuzz::passesLoadCheck(state, Provider::codex),
                "a reader built a state that the cache would refuse");
    offset += static_cast<int64_t>(line.size());
  }
  fuzz::checkStoredForm(state, Provider::codex);
  return 0;
}
