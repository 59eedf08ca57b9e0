// The Claude Code session reader: assistant lines into events, repeated lines merged.
#include "core/readers/claude_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/model/digest.h"
#include "core/model/iso_time.h"
#include "core/readers/clean_model.h"
#include "core/readers/counter_clamp.h"
#include "core/readers/json_fields.h"
#include "core/readers/key_text.h"

namespace brimwell {
namespace {

// The part of a Claude Code log line the reader looks at, with "message" → "usage" and its
// two nested objects flattened (an absent object means absent counters). Views borrow the
// parser's document.
struct ClaudeEntry {
  std::string_view type;
  std::optional<std::string_view> requestId;
  std::optional<std::string_view> uuid;
  std::optional<std::string_view> timestamp;
  bool hasMessage = false;
  std::optional<std::string_view> messageId;
  std::optional<std::string_view> model;
  bool hasUsage = false;
  std::optional<int64_t> input;
  std::optional<int64_t> cacheRead;
  std::optional<int64_t> output;
  std::optional<int64_t> cacheCreation;
  std::optional<int64_t> longLived;   // "cache_creation" → "ephemeral_1h_input_tokens"
  std::optional<int64_t> shortLived;  // "cache_creation" → "ephemeral_5m_input_tokens"
  std::optional<int64_t> thinking;    // "output_tokens_details" → "thinking_tokens"
};

// Every listed key is read, whatever the line's type, so that a wrong type anywhere in them
// fails the line. False when the line is not a JSON object or does not decode.
bool decodeEntry(simdjson::dom::parser& decoder, std::string_view line, ClaudeEntry& entry) {
  const json::Record root = json::parseObject(decoder, line);
  if (!root) return false;
  json::Fields fields(decoder);
  std::optional<std::string_view> type;
  json::Record message, usage, duration, detail;
  fields.read(root, json::member("type", type), json::member("message", message),
              json::member("requestId", entry.requestId), json::member("uuid", entry.uuid),
              json::member("timestamp", entry.timestamp));
  fields.read(message, json::member("id", entry.messageId), json::member("model", entry.model),
              json::member("usage", usage));
  fields.read(usage, json::member("input_tokens", entry.input),
              json::member("cache_read_input_tokens", entry.cacheRead),
              json::member("output_tokens", entry.output),
              json::member("cache_creation_input_tokens", entry.cacheCreation),
              json::member("cache_creation", duration),
              json::member("output_tokens_details", detail));
  fields.read(duration, json::member("ephemeral_1h_input_tokens", entry.longLived),
              json::member("ephemeral_5m_input_tokens", entry.shortLived));
  fields.read(detail, json::member("thinking_tokens", entry.thinking));
  if (fields.failed() || !type) return false;
  entry.type = *type;
  entry.hasMessage = message.present;
  entry.hasUsage = usage.present;
  return true;
}

Tokens countsOf(const ClaudeEntry& entry) {
  const int64_t longLived = clampCounter(entry.longLived);
  // The total of cache writes wins over the split when both are given: the short-lived
  // writes are whatever it leaves after the long-lived ones.
  const int64_t creation = clampCounter(
      entry.cacheCreation ? *entry.cacheCreation : longLived + clampCounter(entry.shortLived));
  const int64_t output = clampCounter(entry.output);
  return Tokens(clampCounter(entry.input), clampCounter(entry.cacheRead),
                std::max<int64_t>(creation - longLived, 0), std::min(creation, longLived), output,
                std::min(clampCounter(entry.thinking), output));
}

// The lines of one response follow one another and share its key text, so this thread keeps
// the digest of the text it met last: the second and third line of a response skip the hash.
uint64_t digestOfRecent(std::string_view text) {
  struct Recent {
    std::array<char, 128> text{};
    size_t size = SIZE_MAX;  // matches no text until filled
    uint64_t digest = 0;
  };
  thread_local Recent recent;
  if (text.size() == recent.size &&
      std::memcmp(text.data(), recent.text.data(), text.size()) == 0) {
    return recent.digest;
  }
  const uint64_t value = digest(text);
  if (text.size() <= recent.text.size()) {
    std::memcpy(recent.text.data(), text.data(), text.size());
    recent.size = text.size();
    recent.digest = value;
  }
  return value;
}

// All lines of one response share the message id and the request id. A line with neither a
// message id nor a uuid cannot be matched with anything, so its key is unique to its place.
uint64_t keyOf(const ClaudeEntry& entry, uint64_t session, int64_t offset) {
  KeyText key;
  key << "a/";
  if (entry.messageId) {
    key << *entry.messageId;
  } else if (entry.uuid) {
    key << *entry.uuid;
  } else {
    key << session << "#" << offset;
  }
  key << "/" << entry.requestId.value_or(std::string_view());
  return digestOfRecent(key.text());
}

}  // namespace

bool processClaude(FileState& state, std::string_view line, simdjson::dom::parser& decoder,
                   int64_t offset, EventPositions& index) {
  ClaudeEntry entry;
  if (!decodeEntry(decoder, line, entry)) return false;
  if (entry.type != "assistant" || !entry.hasMessage || !entry.hasUsage ||
      entry.model == "<synthetic>") {
    return true;
  }
  const auto time = entry.timestamp ? isoTime(*entry.timestamp) : std::nullopt;
  if (!time) return true;
  const Tokens tokens = countsOf(entry);
  if (tokens.total() == 0) return true;

  const uint64_t key = keyOf(entry, state.session, offset);
  const auto [found, inserted] = index.try_emplace(key, state.events.size());
  if (inserted) {
    state.events.push_back(Event{.key = key,
                                 .time = *time,
                                 .model = cleanModelName(entry.model),
                                 .provider = Provider::claude,
                                 .tokens = tokens});
    return true;
  }
  Event& stored = state.events[found->second];
  // The incoming model only matters when the stored one is "unknown"; skip normalising it
  // otherwise.
  stored.absorb(
      Event{.key = key,
            .time = *time,
            .model = stored.model == ModelName() ? cleanModelName(entry.model) : ModelName(),
            .provider = Provider::claude,
            .tokens = tokens});
  return true;
}

}  // namespace brimwell
