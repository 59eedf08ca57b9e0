// Fuzzes the decoding of an index cache file and the check a loaded state must pass.
//
// Whatever decodes must encode again, and the encoded form must be a fixed point: decoding it
// gives back the same state, which the load check judges as it judged the original. Whatever
// both this decoder and the earlier one (Boost.JSON's) accept, they must read alike; what the
// quick path for the encoder's own layout reads, the earlier one must read the same.
#include <cstddef>
#include <cstdint>

#include "core/index/canonical_state_decoder.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/boost_cache_decoder.h"

using namespace brimwell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<FileState> state = decodeFileState(text);
  const std::optional<FileState> earlier = testing::decodeFileStateWithBoost(text);
  if (state && earlier) {
    fuzz::check(fuzz::sameState(*state, *earlier), "the two decoders read a text differently");
  }
  // The quick path takes only texts that both full readings read, and reads them alike.
  if (const std::optional<FileState> quick = decodeCanonicalFileState(text)) {
    fuzz::check(earlier && fuzz::sameState(*quick, *earlier),
                "the quick path read a text the full decoders read otherwise");
  }
  if (!state) return 0;
  const bool claude = state->isValid(Provider::claude);
  const bool codex = state->isValid(Provider::codex);
  const std::string bytes = fuzz::encoded(*state);
  const std::optional<FileState> back = decodeFileState(bytes);
  fuzz::check(back.has_value(), "an encoded state does not decode");
  fuzz::check(fuzz::encoded(*back) == bytes, "a state changed on its way through the cache");
  fuzz::check(back->isValid(Provider::claude) == claude && back->isValid(Provider::codex) == codex,
              "the load check judged the re-read state differently");
  return 0;
}
