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
  std::optional<int64_t> ordinal;  // the line's place in a paginated rollout
  // "payload"
  std::optional<std::string_view> payloadType;
  std::optional<std::string_view> model;       // turn_context
  std::optional<std::string_view> turnId;      // turn_context
  std::optional<std::string_view> id;          // session_meta
  std::optional<std::string_view> forkedFrom;  // session_meta
  bool historyBase = false;                    // session_meta: the parent's history not copied
  std::optional<int64_t> historyStart;         // session_meta
  std::optional<std::string_view> threadId;    // thread_settings_applied
  std::optional<CodexLimit> limits;            // token_count "rate_limits"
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
    ordinal.reset();
    payloadType.reset();
    model.reset();
    turnId.reset();
    id.reset();
    forkedFrom.reset();
    historyBase = false;
    historyStart.reset();
    threadId.reset();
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
  json::Record payload, info, limits, total, last, historyBase;
  fields.read(root, json::member("type", type), json::member("payload", payload),
              json::member("timestamp", entry.timestamp), json::member("ordinal", entry.ordinal));
  fields.read(payload, json::member("type", entry.payloadType), json::member("model", entry.model),
              json::member("id", entry.id), json::member("info", info),
              json::member("rate_limits", limits), json::member("turn_id", entry.turnId),
              json::member("forked_from_id", entry.forkedFrom),
              json::member("history_base", historyBase),
              json::member("subagent_history_start_ordinal", entry.historyStart),
              json::member("thread_id", entry.threadId));
  fields.read(info, json::member("total_token_usage", total),
              json::member("last_token_usage", last), json::member("model", entry.infoModel));
  readLimit(fields, limits, entry.limits);
  readCounter(fields, total, entry.total);
  readCounter(fields, last, entry.last);
  if (fields.failed() || !type || !payload) return false;
  entry.type = *type;
  entry.hasInfo = info.present;
  entry.historyBase = historyBase.present;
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

// The time a UUIDv7 was made, from its first 48 bits: milliseconds since 1970. Nothing for any
// other text, other UUID versions included.
std::optional<int64_t> uuidV7Time(std::string_view id) {
  if (id.size() != 36 || id[14] != '7') return std::nullopt;
  int64_t time = 0;
  for (size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return std::nullopt;
      continue;
    }
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    if (i == 19 && (digit & 0xc) != 0x8) return std::nullopt;  // the RFC 9562 variant
    if (i < 13) time = time * 16 + digit;
  }
  return time;
}

void openCopy(CodexLineage& lineage, std::optional<Instant> time) {
  lineage.copying = true;
  lineage.lineTime = time;
}

// A session_meta line. The first one with an id names the file's own session, and says whether
// a copy of the parent's history follows: a fork names its parent, and copies its history unless
// it only refers to it ("history_base"). A later one naming another session opens a copy (some
// copies begin with the parent's meta line, not the fork's); none changes the session.
void readMeta(FileState& state, const CodexEntry& entry, std::optional<Instant> time) {
  if (!entry.id) return;
  if (!state.lineage) {
    state.session = digest(*entry.id);
    CodexLineage& lineage = state.lineage.emplace();
    lineage.created = uuidV7Time(*entry.id);
    lineage.historyStart = entry.historyStart;
    if (entry.forkedFrom && !entry.historyBase) openCopy(lineage, time);
  } else if (!state.lineage->copying && digest(*entry.id) != state.session) {
    openCopy(*state.lineage, time);
  }
}

bool isOwn(const FileState& state, const std::optional<std::string_view>& id) {
  return id && digest(*id) == state.session;
}

// Whether the turn of `turnId` began at or after the file's own session was made: a turn of
// the fork itself, not one of the parent's.
bool isLaterTurn(const CodexLineage& lineage, const std::optional<std::string_view>& turnId) {
  if (!turnId || !lineage.created) return false;
  const std::optional<int64_t> turn = uuidV7Time(*turnId);
  return turn && *turn >= *lineage.created;
}

// Follows a line read inside the copied history and closes the copy at the first line of the
// file's own: the settings the fork applies to itself, its own meta line, the ordinal its meta
// line gave, or a turn begun after it was made. A file that shows none of these markers (older
// builds) is taken to end its copy at its first pause of more than a second: the copy is
// written in one go, within milliseconds.
void followCopy(FileState& state, CodexLineage& lineage, const CodexEntry& entry,
                std::optional<Instant> time) {
  const bool settings = entry.type == "event_msg" && entry.payloadType == "thread_settings_applied";
  const bool turn = entry.type == "turn_context";
  if ((settings && entry.threadId) ||
      (turn && lineage.created && entry.turnId && uuidV7Time(*entry.turnId))) {
    lineage.marked = true;  // copied markers: the file's own will follow
  }
  const bool ends =
      (settings && isOwn(state, entry.threadId)) ||
      (entry.type == "session_meta" && isOwn(state, entry.id)) ||
      (entry.ordinal && lineage.historyStart && *entry.ordinal >= *lineage.historyStart) ||
      (turn && isLaterTurn(lineage, entry.turnId)) ||
      (!lineage.marked && !lineage.historyStart && time && lineage.lineTime &&
       time->seconds - lineage.lineTime->seconds > 1.0);
  if (ends) {
    lineage.copying = false;
    lineage.lineTime.reset();
  } else if (time) {
    lineage.lineTime = time;
  }
}

// A copied token record: the parent's usage, counted from the parent's own rollout. Its
// counters are still where the file's own records are measured from.
void carryCopiedCounters(FileState& state, const CodexEntry& entry) {
  if (std::optional<CodexCounts> total = valueOf(entry.total)) state.previous = total;
  state.last = valueOf(entry.last);
}

}  // namespace

bool processCodex(FileState& state, std::string_view line, simdjson::dom::parser& decoder,
                  int64_t /*offset*/) {
  // Reused by this thread's lines, its views never outliving the line that filled them.
  thread_local CodexEntry entry;
  entry.clear();
  if (!decodeEntry(decoder, line, entry)) return false;

  const bool copying = state.lineage && state.lineage->copying;
  const bool timed = copying || entry.type == "session_meta" ||
                     (entry.type == "event_msg" && entry.payloadType == "token_count");
  const auto time = timed && entry.timestamp ? isoTime(*entry.timestamp) : std::nullopt;
  if (copying) followCopy(state, *state.lineage, entry, time);

  if (entry.type == "session_meta") {
    readMeta(state, entry, time);
    return true;
  }
  if (entry.type == "turn_context") {
    if (entry.model) state.currentModel = cleanModelName(entry.model);
    return true;
  }
  if (entry.type != "event_msg" || entry.payloadType != "token_count") return true;

  if (!time) return true;
  if (state.lineage && state.lineage->copying) {
    // Neither an event nor the plan: the parent's limits were current then, not now.
    if (entry.hasInfo) carryCopiedCounters(state, entry);
    return true;
  }
  if (entry.limits) keepNewestPlan(state.plan, *entry.limits, *time);
  if (entry.hasInfo) countRecord(state, entry, *time);
  return true;
}

}  // namespace brimwell
