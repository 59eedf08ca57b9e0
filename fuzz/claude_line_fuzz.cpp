// Fuzzes the Claude Code reader with the lines of one input, fed in turn to one file state.
//
// Several lines per input let the fuzzer reach the merging of a response's later lines. After
// each line: a refused line changed nothing, every event is within bounds, the key index
// points at the right events, and the state survives the cache.
#include <cstddef>
#include <cstdint>

#include "core/readers/claude_reader.h"
#include "fuzz/fuzz_support.h"

using namespace brimwell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static simdjson::dom::parser decoder;
  FileState state;
  state.session = 42;
  EventPositions index;
  int64_t offset = 0;
  for (const std::string_view line : fuzz::splitLines(input, 64)) {
    const fuzz::PaddedCopy padded(line);
    const FileState before = state;
    const size_t indexed = index.size();
    if (!processClaude(state, padded.view(), decoder, offset, index)) {
      fuzz::check(fuzz::sameState(state, before), "a refused line changed the state");
      fuzz::check(index.size() == indexed, "a refused line changed the key index");
    }
    fuzz::check(index.size() == state.events.size(), "the key index misses events");
    for (size_t i = 0; i < state.events.size(); ++i) {
      const auto found = index.find(state.events[i].key);
      fuzz::check(found != index.end() && found->second == i, "the key index points elsewhere");
    }
    fuzz::check(fuzz::passesLoadCheck(state, Provider::claude),
                "a reader built a state that the cache would refuse");
    offset += static_cast<int64_t>(line.size());
  }
  fuzz::checkStoredForm(state, Provider::claude);
  return 0;
}
