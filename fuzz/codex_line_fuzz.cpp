// Fuzzes the Codex reader with the lines of one input, fed in turn to one file state.
//
// Several lines per input let the fuzzer reach the comparisons with earlier records (repeats,
// totals going backwards, plans replacing plans) and the copied history of forks (opened by a
// meta line, closed by a marker or a pause). After each line: a refused line changed nothing,
// events only grow at the end, no event is made inside a copy, counters stay within bounds and
// the state survives the cache. And a read stopped half-way and taken through the cache goes
// on to the state a read in one go reaches.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/readers/codex_reader.h"
#include "fuzz/fuzz_support.h"

using namespace brimwell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static simdjson::dom::parser decoder;
  FileState state;
  state.session = 42;
  int64_t offset = 0;
  const std::vector<std::string_view> lines = fuzz::splitLines(input, 64);
  std::optional<FileState> resumed;  // from the cache after the first half
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (i == lines.size() / 2) {
      resumed = decodeFileState(fuzz::encoded(state));
      fuzz::check(resumed.has_value(), "an encoded state does not decode");
    }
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
    const bool copying = state.lineage && state.lineage->copying;
    fuzz::check(!copying || state.events.size() == count, "a copied record made an event");
    fuzz::check(copying || !state.lineage || !state.lineage->lineTime,
                "a closed copy kept the time of its last line");
    if (resumed) processCodex(*resumed, padded.view(), decoder, offset);
    offset += static_cast<int64_t>(line.size());
  }
  if (resumed) {
    fuzz::check(fuzz::sameState(*resumed, state), "a read resumed from the cache went elsewhere");
  }
  fuzz::checkStoredForm(state, Provider::codex);
  return 0;
}
