// Claude Code's cached usage figures in ~/.claude.json as a limit plan.
#include "core/readers/claude_status.h"

#include <array>
#include <string>

#include "core/model/iso_time.h"
#include "core/readers/json_fields.h"

namespace brimwell {
namespace {

// 9999-12-31 23:59:59 UTC in milliseconds since 1970: nothing later is a real fetch time.
constexpr double kLatestFetchMs = 253'402'300'799'000.0;

struct WindowSource {
  std::string_view key;  // in "utilization"
  int64_t minutes;
  const char* title;  // nullptr: the generic label
};

constexpr std::array<WindowSource, 4> kWindows{{
    {"five_hour", 300, nullptr},
    {"seven_day", 10080, nullptr},
    {"seven_day_opus", 10080, "Opus \u00b7 7 days"},
    {"seven_day_sonnet", 10080, "Sonnet \u00b7 7 days"},
}};

// One window object of "utilization", as written.
struct Utilization {
  std::optional<double> utilization;
  std::optional<double> precise;  // "utilization_precise", preferred when present
  std::optional<std::string_view> resetsAt;

  std::optional<WindowLimit> window(const WindowSource& source) const {
    const auto used = precise ? precise : utilization;
    if (!used || !resetsAt) return std::nullopt;
    const auto reset = isoTime(*resetsAt);
    if (!reset) return std::nullopt;
    return WindowLimit::make(
        source.minutes, used, reset,
        source.title ? std::optional<std::string>(source.title) : std::nullopt);
  }
};

// The part of the status file that is read. Views borrow the parser's document.
struct ClaudeStatus {
  std::optional<std::string_view> accountId;  // "oauthAccount" → "accountUuid"
  std::optional<std::string_view> planName;   // "oauthAccount" → "planDisplayName"
  bool hasCached = false;                     // "cachedUsageUtilization"
  std::optional<double> fetchedAtMs;
  std::optional<std::string_view> cachedId;  // "cachedUsageUtilization" → "accountUuid"
  bool hasValues = false;                    // "cachedUsageUtilization" → "utilization"
  std::array<std::optional<Utilization>, kWindows.size()> windows;
};

std::optional<Utilization> readUtilization(json::Fields& fields, const json::Record& record) {
  if (!record) return std::nullopt;
  Utilization window;
  fields.read(record, json::member("utilization", window.utilization),
              json::member("utilization_precise", window.precise),
              json::member("resets_at", window.resetsAt));
  return window;
}

// Nothing when the text is not a JSON object or a listed key has the wrong type.
std::optional<ClaudeStatus> decodeStatus(simdjson::dom::parser& parser, std::string_view bytes) {
  const json::Record root = json::parseObject(parser, bytes);
  if (!root) return std::nullopt;
  json::Fields fields(parser);
  json::Record account, cached, values;
  ClaudeStatus status;
  fields.read(root, json::member("oauthAccount", account),
              json::member("cachedUsageUtilization", cached));
  fields.read(account, json::member("accountUuid", status.accountId),
              json::member("planDisplayName", status.planName));
  fields.read(cached, json::member("fetchedAtMs", status.fetchedAtMs),
              json::member("accountUuid", status.cachedId), json::member("utilization", values));
  std::array<json::Record, kWindows.size()> windows;
  fields.read(values, json::member(kWindows[0].key, windows[0]),
              json::member(kWindows[1].key, windows[1]), json::member(kWindows[2].key, windows[2]),
              json::member(kWindows[3].key, windows[3]));
  for (size_t i = 0; i < kWindows.size(); ++i) {
    status.windows[i] = readUtilization(fields, windows[i]);
  }
  if (fields.failed()) return std::nullopt;
  status.hasCached = cached.present;
  status.hasValues = values.present;
  return status;
}

}  // namespace

std::optional<Plan> claudePlan(std::string_view bytes) {
  // The file is small and read rarely: a parser of its own and a padded copy of the bytes.
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(bytes);
  const auto status = decodeStatus(parser, std::string_view(padded.data(), padded.size()));
  if (!status || !status->hasCached) return std::nullopt;
  // Both are required in the cached figures: without them the file does not decode.
  if (!status->fetchedAtMs || !status->hasValues) return std::nullopt;
  // Figures cached for another account than the signed-in one are not this user's.
  if (status->accountId && status->cachedId && *status->accountId != *status->cachedId) {
    return std::nullopt;
  }

  Plan plan;
  for (size_t i = 0; i < kWindows.size(); ++i) {
    if (!status->windows[i]) continue;
    if (auto window = status->windows[i]->window(kWindows[i])) {
      plan.windows.push_back(std::move(*window));
    }
  }
  const double fetchedAtMs = *status->fetchedAtMs;
  if (!(fetchedAtMs >= 0 && fetchedAtMs <= kLatestFetchMs)) return std::nullopt;
  if (status->planName) plan.name.emplace(*status->planName);
  plan.observed = Instant::fromUnix(fetchedAtMs / 1000);
  return plan;
}

}  // namespace brimwell
