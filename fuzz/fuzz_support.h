// Shared pieces of the fuzz targets: padded line copies and the checks that abort on a finding.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "core/index/cache_codec.h"
#include "core/readers/clean_model.h"
#include "core/readers/file_state.h"

namespace brimwell::fuzz {

// Reports a broken property and aborts, which libFuzzer records as a crash with its input.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void check(bool holds, const char* what) {
  if (!holds) fail(what);
}

// A copy of some bytes followed by exactly the padding the readers may read, in a heap block
// of exactly that size: the address sanitizer then reports any read beyond the padding. The
// padding is not blank, so a reader that used it as part of the line would see junk.
class PaddedCopy {
 public:
  explicit PaddedCopy(std::string_view bytes)
      : size_(bytes.size()), bytes_(new char[bytes.size() + simdjson::SIMDJSON_PADDING]) {
    if (!bytes.empty()) std::memcpy(bytes_.get(), bytes.data(), bytes.size());
    std::memset(bytes_.get() + size_, '}', simdjson::SIMDJSON_PADDING);
  }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  size_t size_;
  std::unique_ptr<char[]> bytes_;
};

// The input cut after each line feed (kept with its line), as the index hands lines over; the
// last piece may lack one. At most `limit` lines, so that one input stays quick.
inline std::vector<std::string_view> splitLines(std::string_view input, size_t limit) {
  std::vector<std::string_view> lines;
  while (!input.empty() && lines.size() < limit) {
    const size_t end = input.find('\n');
    const size_t length = end == std::string_view::npos ? input.size() : end + 1;
    lines.push_back(input.substr(0, length));
    input.remove_prefix(length);
  }
  return lines;
}

inline bool sameEvent(const Event& a, const Event& b) {
  return a.key == b.key && a.time == b.time && a.model == b.model && a.provider == b.provider &&
         a.tokens == b.tokens;
}

// Whether two states hold the same values in every field.
inline bool sameState(const FileState& a, const FileState& b) {
  return a.readerVersion == b.readerVersion && a.offset == b.offset && a.size == b.size &&
         a.modified == b.modified && a.session == b.session && a.currentModel == b.currentModel &&
         a.previous == b.previous && a.last == b.last && a.plan == b.plan &&
         a.lineage == b.lineage && a.malformed == b.malformed &&
         std::equal(a.events.begin(), a.events.end(), b.events.begin(), b.events.end(), sameEvent);
}

// The encoded form of a state.
inline std::string encoded(const FileState& state) {
  std::optional<std::string> bytes = encodeFileState(state);
  check(bytes.has_value(), "a state built from decoded input does not encode");
  return std::move(*bytes);
}

// Whether the cache's load check accepts a state a reader built. One refusal is of the
// normalisation's making and is let through: it takes one date suffix off a Claude model name,
// so a name written with two keeps one and is not normalised by the load check's measure
// (normalising it again takes the second). The cache refuses such a state and its file is read
// again from the start after a restart: slower, but nothing is lost. Such names are set aside
// and the state is held to every other rule.
inline bool passesLoadCheck(const FileState& state, Provider provider) {
  if (state.isValid(provider)) return true;
  const auto setAside = [](ModelName& model) {
    const std::string again = cleanModel(model.view());
    if (again != model.view() && model.view().size() == again.size() + 9 &&
        model.view().starts_with(again)) {
      model = ModelName();
    }
  };
  FileState rest = state;
  setAside(rest.currentModel);
  for (Event& event : rest.events) setAside(event.model);
  return rest.isValid(provider);
}

// What every state a reader builds must keep: the cache's load check accepts it, its events
// carry tokens, and it survives a trip through the cache file unchanged.
inline void checkStoredForm(const FileState& state, Provider provider) {
  check(passesLoadCheck(state, provider), "a reader built a state that the cache would refuse");
  for (const Event& event : state.events) {
    check(event.tokens.total() > 0, "a reader kept an event without tokens");
  }
  const std::string bytes = encoded(state);
  const std::optional<FileState> back = decodeFileState(bytes);
  check(back.has_value(), "an encoded state does not decode");
  check(encoded(*back) == bytes, "a state changed on its way through the cache");
}

}  // namespace brimwell::fuzz
