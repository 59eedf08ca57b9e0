// The Codex session reader: session and model lines, token records and their rate limits.
#include "core/readers/codex_reader.h"

#include <utility>

#include "core/model/digest.h"
#include "core/model/iso_time.h"
#include "core/readers/clean_model.h"
#include "core/readers/codex_limit.h"
#include "core/readers/json_fields.h"
#include "core/readers/key_text.h"

namespace brimwell {
namespace {

// The part of a Codex log line the reader looks at. Views borrow the parser's document.
struct CodexEntry {
  std::string_view type;
  std::optional<std::string_view> timestamp;
  // "payload"
  std::optional<std::string_view> payloadType;
  std::optional<std::string_view> model;  // turn_context
  std::optional<std::string_view> id;     // session_meta
  std::optional<CodexLimit> limits;       // token_count "rate_limits"
  // "payload" → "info", token_count
  bool hasInfo = false;
  std::optional<CodexCounts::Counter> total;
  std::optional<CodexCounts::Counter> last;
  std::optional<std::string_view> infoModel;

  // Back to an entry with nothing read, every member listed. Clearing is cheaper than building
  // a new entry: a std::optional zeroes the room of its value when made, 552 bytes here.
  void clear() {
    type = {};
    timestamp.reset();
    payloadType.reset();
    model.reset();
    id.reset();
    limits.reset();
    hasInfo = false;
    total.reset();
    last.reset();
    infoModel.reset();
  }
};

// The readers below fill their value in place: these are read for every token record, and
// building each value aside and copying it in costs more than reading it. (Clang does not take
// a nested struct with member initialisers as default-constructible: hence emplace(T{}).)
void readCounter(json::Fields& fields, const json::Record& record,
                 std::optional<CodexCounts::Counter>& out) {
  if (!record) return;
  CodexCounts::Counter& counter = out.emplace(CodexCounts::Counter{});
  fields.read(record, json::member("input_tokens", counter.inputTokens),
              json::member("cached_input_tokens", counter.cachedInputTokens),
              json::member("cache_read_input_tokens", counter.cacheReadInputTokens),
              json::member("cache_write_input_tokens", counter.cacheWriteInputTokens),
              json::member("output_tokens", counter.outputTokens),
              json::member("reasoning_output_tokens", counter.reasoningOutputTokens),
              json::member("total_tokens", counter.totalTokens));
}

void readPart(json::Fields& fields, const json::Record& record,
              std::optional<CodexLimit::Part>& out) {
  if (!record) return;
  CodexLimit::Part& part = out.emplace(CodexLimit::Part{});
  fields.read(record, json::member("used_percent", part.usedPercent),
              json::member("window_minutes", part.windowMinutes),
              json::member("resets_at", part.resetsAt));
}

void readLimit(json::Fields& fields, const json::Record& record, std::optional<CodexLimit>& out) {
  if (!record) return;
  CodexLimit& limit = out.emplace();
  json::Record primary, secondary;
  fields.read(record, json::member("limit_id", limit.limitId), json::member("primary", primary),
              json::member("secondary", secondary), json::member("plan_type", limit.planType));
  readPart(fields, primary, limit.primary);
  readPart(fields, secondary, limit.secondary);
}

// Every listed key is read, whatever the line's type, so that a wrong type anywhere in them
// fails the line. False when the line is not a JSON object or does not decode.
bool decodeEntry(simdjson::dom::parser& decoder, std::string_view line, CodexEntry& entry) {
  const json::Record root = json::parseObject(decoder, line);
  if (!root) return false;
  json::Fields fields(decoder);
  std::optional<std::string_view> type;
  json::Record payload, info, limits, total, last;
  fields.read(root, json::member("type", type), json::member("payload", payload),
              json::member("timestamp", entry.timestamp));
  fields.read(payload, json::member("type", entry.payloadType), json::member("model", entry.model),
              json::member("id", entry.id), json::member("info", info),
              json::member("rate_limits", limits));
  fields.read(info, json::member("total_token_usage", total),
              json::member("last_token_usage", last), json::member("model", entry.infoModel));
  readLimit(fields, limits, entry.limits);
  readCounter(fields, total, entry.total);
  readCounter(fields, last, entry.last);
  if (fields.failed() || !type || !payload) return false;
  entry.type = *type;
  entry.hasInfo = info.present;
  return true;
}

std::optional<CodexCounts> valueOf(const std::optional<CodexCounts::Counter>& counter) {
  if (!counter) return std::nullopt;
  return counter->value();
}

// The plan with the later observation time wins; on a tie the one read last. A plan is
// observed at the time of its record, so an older record is not even looked at; a newer one is
// written over the stored plan, which keeps its memory.
void keepNewestPlan(std::optional<Plan>& stored, const CodexLimit& limits, Instant at) {
  if (!stored) {
    stored = limits.plan(at);
  } else if (at >= stored->observed) {
    limits.writePlan(*stored, at);
  }
}

// Decides whether a token record is a new response and how to count it, from its running
// totals and its per-response counters compared with the ones seen before in the file.
void countRecord(FileState& state, const CodexEntry& entry, Instant time) {
  const std::optional<CodexCounts> total = valueOf(entry.total);
  const std::optional<CodexCounts> last = valueOf(entry.last);
  const auto moveOn = [&] {
    state.previous = total;
    state.last = last;
  };

  if (total && state.previous) {
    // The same record written again.
    if (*total == *state.previous) return moveOn();
    // The totals restarted and the record repeats the last response already counted.
    const bool wentDown =
        total->prompt < state.previous->prompt || total->output < state.previous->output;
    if (wentDown && last && state.last && *last == *state.last) return moveOn();
  }

  std::optional<Tokens> tokens;
  if (last) {
    if (const Tokens response = last->tokens(); response.total() > 0) {
      tokens = response;
    } else if (!total) {
      state.last = last;
      return;
    }
  } else if (!total) {
    state.last.reset();
    return;
  }
  if (!tokens) {
    tokens = total->difference(state.previous);
    if (!tokens || tokens->total() <= 0) return moveOn();
  }

  const int64_t sum = tokens->total();
  KeyText key;
  key << "c/" << state.session << "/" << *entry.timestamp << "/" << (total ? total->total : sum)
      << "/" << (total ? total->prompt : sum - tokens->output);
  state.events.push_back(Event{
      .key = key.digest(),
      .time = time,
      .model = entry.infoModel ? cleanModelName(entry.infoModel) : state.currentModel,
      .provider = Provider::codex,
      .tokens = *tokens,
  });
  if (total) state.previous = total;
  state.last = last;
}

}  // namespace

bool processCodex(FileState& state, std::string_view line, simdjson::dom::parser& decoder,
                  int64_t /*offset*/) {
  // Reused by this thread's lines, its views never outliving the line that filled them.
  thread_local CodexEntry entry;
  entry.clear();
  if (!decodeEntry(decoder, line, entry)) return false;

  if (entry.type == "session_meta") {
    if (entry.id) state.session = digest(*entry.id);
    return true;
  }
  if (entry.type == "turn_context") {
    if (entry.model) state.currentModel = cleanModelName(entry.model);
    return true;
  }
  if (entry.type != "event_msg" || entry.payloadType != "token_count") return true;

  const auto time = entry.timestamp ? isoTime(*entry.timestamp) : std::nullopt;
  if (!time) return true;
  if (entry.limits) keepNewestPlan(state.plan, *entry.limits, *time);
  if (entry.hasInfo) countRecord(state, entry, *time);
  return true;
}

}  // namespace brimwell
