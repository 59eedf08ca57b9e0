// Codex forks and subagents: the parent's history they copy is counted once, from the parent.
#include <time.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zstd.h>

#include "core/index/usage_index.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

using testing::TempHome;

// 2026-12-01T09:00:00Z, 2026-12-03T15:00:00Z and 2026-12-05T18:00:00Z, in ms since 1970.
constexpr int64_t kMonday = 1796115600000;
constexpr int64_t kWednesday = 1796310000000;
constexpr int64_t kFriday = 1796493600000;
constexpr int64_t kMinute = 60000;

std::string isoTime(int64_t ms) {
  const time_t seconds = ms / 1000;
  struct tm t {};
  gmtime_r(&seconds, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, int(ms % 1000));
  return text;
}

// A UUIDv7 made at `ms`; `n` tells ids of the same millisecond apart.
std::string uuidV7(int64_t ms, int n) {
  char text[40];
  std::snprintf(text, sizeof text, "%08llx-%04llx-7%03x-8%03x-%012x",
                static_cast<unsigned long long>(ms >> 16),
                static_cast<unsigned long long>(ms & 0xffff), n, n, n);
  return text;
}

// How a fork's own lines are told from its copy of the parent's history.
enum class Marker {
  settings,  // thread_settings_applied naming the fork, right after the copy (current builds)
  turnIds,   // none, but turn contexts carry UUIDv7 turn ids
  pause,     // none at all: only the pause between the copy and the fork's first own line
  ordinal,   // paginated lines: subagent_history_start_ordinal on the fork's meta line
};

// One rollout as Codex writes it: each line has its time, and the copy of a parent re-stamps
// the parent's lines at the moment of the fork, a millisecond apart.
class Rollout {
 public:
  Rollout(std::string id, int64_t created, Marker marker = Marker::settings)
      : id_(std::move(id)), created_(created), marker_(marker) {}

  const std::string& id() const { return id_; }

  // The rollout's own session_meta line; `forkedFrom` names the parent, `extra` adds keys.
  void meta(const std::string& forkedFrom = "", const std::string& extra = "") {
    std::string payload = R"({"id":")" + id_ + "\"";
    if (!forkedFrom.empty()) payload += R"(,"forked_from_id":")" + forkedFrom + "\"";
    payload += R"(,"timestamp":")" + isoTime(created_) +
               R"(","cwd":"/home/dev/app","originator":"codex_cli_rs","cli_version":"0.130.0",)"
               R"("source":"cli","model_provider":"openai")" +
               extra + "}";
    add(created_, "session_meta", payload);
  }
  // A user turn at `at` on `model`, then its responses, each with its token_count record.
  void turn(int64_t at, const std::vector<std::array<int64_t, 3>>& responses,
            const std::string& model = "gpt-6.2-sol") {
    std::string context = "{";
    if (marker_ == Marker::settings || marker_ == Marker::turnIds) {
      context += R"("turn_id":")" + uuidV7(at, 1) + "\",";
    }
    context += R"("cwd":"/home/dev/app","approval_policy":"on-request","model":")" + model +
               R"(","effort":"low","summary":"auto"})";
    add(at, "turn_context", context);
    add(at + 1, "event_msg", R"({"type":"user_message","message":"go on","images":[]})");
    int64_t time = at;
    for (const auto& [prompt, cached, output] : responses) {
      time += 20000;
      add(time - 50, "response_item",
          R"({"type":"message","role":"assistant","content":[{"type":"output_text","text":"ok"}]})");
      total_[0] += prompt;
      total_[1] += cached;
      total_[2] += output;
      add(time, "event_msg", tokenCount(total_, {prompt, cached, output}, 40.0 + responses_));
      ++responses_;
    }
  }
  // The first `responses` responses of `parent`'s history, copied at `at` as a fork copies
  // them, then, for the settings marker, the fork's settings line.
  void copy(const Rollout& parent, int responses, int64_t at) {
    int seen = 0;
    for (const Line& line : parent.lines_) {
      const bool record = line.payload.find("\"token_count\"") != std::string::npos;
      if (record && seen == responses) break;
      add(at++, line.type, line.payload);
      if (record) {
        ++seen;
        total_ = line.total;
      }
    }
    if (marker_ == Marker::settings) {
      add(at, "event_msg",
          R"({"type":"thread_settings_applied","thread_id":")" + id_ +
              R"(","thread_settings":{"model":"gpt-6.2-sol","cwd":"/home/dev/app"}})");
    }
    ordinalStart_ = lines_.size();
  }
  // The copy's last record once more, at `at`, as a fork's first record may repeat it.
  void repeatTotals(int64_t at) { add(at, "event_msg", tokenCount(total_, {0, 0, 0}, 50)); }

  std::string text() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
      const Line& line = lines_[i];
      out += R"({"timestamp":")" + isoTime(line.time) + "\"";
      if (marker_ == Marker::ordinal) out += R"(,"ordinal":)" + std::to_string(i);
      out += R"(,"type":")" + line.type + R"(","payload":)" + line.payload + "}\n";
    }
    return out;
  }
  // The ordinal of the first line after the copy (for the ordinal marker).
  size_t ordinalStart() const { return ordinalStart_; }

 private:
  struct Line {
    int64_t time;
    std::string type, payload;
    std::array<int64_t, 3> total;  // the running totals after the line
  };

  static std::string counter(const std::array<int64_t, 3>& c) {
    return R"({"input_tokens":)" + std::to_string(c[0]) + R"(,"cached_input_tokens":)" +
           std::to_string(c[1]) + R"(,"output_tokens":)" + std::to_string(c[2]) +
           R"(,"reasoning_output_tokens":0,"total_tokens":)" + std::to_string(c[0] + c[2]) + "}";
  }
  static std::string tokenCount(const std::array<int64_t, 3>& total,
                                const std::array<int64_t, 3>& last, double used) {
    return R"({"type":"token_count","info":{"total_token_usage":)" + counter(total) +
           R"(,"last_token_usage":)" + counter(last) +
           R"(,"model_context_window":272000},"rate_limits":{"limit_id":"codex","primary":)"
           R"({"used_percent":)" +
           std::to_string(used) +
           R"(,"window_minutes":300,"resets_at":1796500000},"plan_type":"pro"}})";
  }
  void add(int64_t time, std::string type, std::string payload) {
    lines_.push_back({time, std::move(type), std::move(payload), total_});
  }

  std::string id_;
  int64_t created_;
  Marker marker_;
  std::vector<Line> lines_;
  std::array<int64_t, 3> total_{};
  int responses_ = 0;
  size_t ordinalStart_ = 0;
};

// The parent: three responses on Monday, written by a build of the same kind as its fork.
Rollout parent(Marker marker = Marker::settings) {
  Rollout p(uuidV7(kMonday, 0), kMonday, marker);
  p.meta();
  p.turn(kMonday + kMinute, {{1000, 0, 100}, {1500, 900, 120}});
  p.turn(kMonday + 5 * kMinute, {{2000, 1400, 150}});
  return p;
}

// A fork of `from` on Wednesday copying its first two responses and adding one of its own.
Rollout fork(const Rollout& from, Marker marker, int64_t at = kWednesday, int copied = 2) {
  Rollout f(uuidV7(at, 2), at, marker);
  std::string extra;
  if (marker == Marker::ordinal) {
    // The fork's own lines begin after its meta line and the copy.
    Rollout probe(f);
    probe.copy(from, copied, at);
    extra = R"(,"subagent_history_start_ordinal":)" + std::to_string(1 + probe.ordinalStart());
  }
  f.meta(from.id(), extra);
  f.copy(from, copied, at + 1);
  f.turn(at + 2 * kMinute, {{3000, 2000, 200}});
  return f;
}

std::string compressed(const std::string& text) {
  std::string out(ZSTD_compressBound(text.size()), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 3));
  return out;
}

constexpr const char* kParentFile = ".codex/sessions/2026/12/01/rollout-parent.jsonl";
constexpr const char* kForkFile = ".codex/sessions/2026/12/03/rollout-fork.jsonl";

class CodexForkTest : public ::testing::TestWithParam<Marker> {
 protected:
  std::vector<Event> events() {
    UsageIndex index(home.path(), std::nullopt, 1);
    const Snapshot snapshot = index.refresh(false);
    EXPECT_EQ(snapshot.invalid, 0);
    return {snapshot.events.begin(), snapshot.events.end()};
  }
  static int64_t unixDay(const Event& event) {
    return static_cast<int64_t>(event.time.unixSeconds()) / 86400;
  }

  TempHome home;
};

TEST_P(CodexForkTest, TheParentsCopiedResponsesCountOnceUnderTheirOwnDay) {
  const Rollout p = parent(GetParam());
  home.write(kParentFile, p.text());
  home.write(kForkFile, fork(p, GetParam()).text());
  const std::vector<Event> all = events();
  ASSERT_EQ(all.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(unixDay(all[i]), kMonday / 86400000) << i;
  EXPECT_EQ(unixDay(all[3]), kWednesday / 86400000);
  EXPECT_EQ(all[3].tokens.input + all[3].tokens.read, 3000);
}

TEST_P(CodexForkTest, AForkAloneCountsOnlyItsOwnResponse) {
  home.write(kForkFile, fork(parent(GetParam()), GetParam()).text());
  const std::vector<Event> all = events();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].tokens.output, 200);
  EXPECT_EQ(all[0].tokens.read, 2000);
}

TEST_P(CodexForkTest, AForkOfAForkAddsOnlyItsOwn) {
  const Rollout p = parent(GetParam());
  const Rollout f = fork(p, GetParam());
  // It copies the whole of the fork: the parent's two, then the fork's own.
  const Rollout ff = fork(f, GetParam(), kFriday, 3);
  home.write(kParentFile, p.text());
  home.write(kForkFile, f.text());
  home.write(".codex/sessions/2026/12/05/rollout-fork2.jsonl", ff.text());
  EXPECT_EQ(events().size(), 5u);
}

TEST_P(CodexForkTest, AForkReadInThreePiecesGivesWhatItGivesReadWhole) {
  const std::string text = fork(parent(GetParam()), GetParam()).text();
  home.write(kForkFile, "");
  UsageIndex index(home.path(), home.cache(), 1);
  // Cuts inside the copy, inside a line and just after the copy's end.
  for (const size_t cut : {text.size() / 3, text.size() / 2 + 7, text.size()}) {
    const size_t had = std::filesystem::file_size(home / kForkFile);
    home.append(kForkFile, text.substr(had, cut - had));
    index.refresh(false);
  }
  const Snapshot pieces = index.refresh(false);
  const std::vector<Event> whole = events();
  ASSERT_EQ(pieces.events.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(pieces.events[i].key, whole[i].key);
    EXPECT_EQ(pieces.events[i].tokens, whole[i].tokens);
  }
  // And a new process that continues from the cache after the first piece.
  std::filesystem::remove_all(home.cache());
  home.write(kForkFile, text.substr(0, text.size() / 3));
  UsageIndex(home.path(), home.cache(), 1).refresh(false);
  home.write(kForkFile, text);
  EXPECT_EQ(UsageIndex(home.path(), home.cache(), 1).refresh(false).events.size(), 1u);
}

std::string markerName(const ::testing::TestParamInfo<Marker>& info) {
  constexpr const char* kNames[] = {"Settings", "TurnIds", "Pause", "Ordinal"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Markers, CodexForkTest,
                         ::testing::Values(Marker::settings, Marker::turnIds, Marker::pause,
                                           Marker::ordinal),
                         markerName);

class CodexForkShapesTest : public CodexForkTest {};

TEST_F(CodexForkShapesTest, AFirstOwnRecordRepeatingTheCopysTotalsAddsNothing) {
  const Rollout p = parent();
  Rollout f(uuidV7(kWednesday, 2), kWednesday);
  f.meta(p.id());
  f.copy(p, 2, kWednesday + 1);
  f.repeatTotals(kWednesday + 30000);
  f.turn(kWednesday + 2 * kMinute, {{3000, 2000, 200}});
  home.write(kParentFile, p.text());
  home.write(kForkFile, f.text());
  EXPECT_EQ(events().size(), 4u);
}

TEST_F(CodexForkShapesTest, AnOwnResponseEqualToAParentsOneStillCounts) {
  const Rollout p = parent();
  Rollout f(uuidV7(kWednesday, 2), kWednesday);
  f.meta(p.id());
  f.copy(p, 2, kWednesday + 1);
  f.turn(kWednesday + 2 * kMinute, {{1500, 900, 120}});  // the parent's second response's counts
  home.write(kParentFile, p.text());
  home.write(kForkFile, f.text());
  const std::vector<Event> all = events();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[3].tokens, all[1].tokens);
}

TEST_F(CodexForkShapesTest, ACopyWithoutTheForksMetaLineOpensAtTheParentsMeta) {
  // Older builds: the fork's own meta line does not name the parent; the copy of the parent's
  // meta line that follows opens the copy.
  const Rollout p = parent();
  Rollout f(uuidV7(kWednesday, 2), kWednesday);
  f.meta();
  f.copy(p, 2, kWednesday + 1);
  f.turn(kWednesday + 2 * kMinute, {{3000, 2000, 200}});
  home.write(kForkFile, f.text());
  EXPECT_EQ(events().size(), 1u);
}

TEST_F(CodexForkShapesTest, AReferencedForkCountsItsOwnResponses) {
  const Rollout p = parent();
  Rollout f(uuidV7(kWednesday, 2), kWednesday);
  f.meta(p.id(), R"(,"history_base":{"thread_id":")" + p.id() + R"(","end_ordinal_exclusive":9})");
  f.turn(kWednesday + 2 * kMinute, {{3000, 0, 200}, {3500, 2900, 90}});
  home.write(kParentFile, p.text());
  home.write(kForkFile, f.text());
  EXPECT_EQ(events().size(), 5u);
}

TEST_F(CodexForkShapesTest, ACompressedParentBesideAPlainFork) {
  const Rollout p = parent();
  home.write(".codex/archived_sessions/rollout-parent.jsonl.zst", compressed(p.text()));
  home.write(kForkFile, fork(p, Marker::settings).text());
  EXPECT_EQ(events().size(), 4u);
}

TEST_F(CodexForkShapesTest, ARolloutAndItsCompressedTwinCountEachResponseOnce) {
  const Rollout p = parent();
  home.write(kParentFile, p.text());
  home.write(".codex/archived_sessions/rollout-parent.jsonl.zst", compressed(p.text()));
  EXPECT_EQ(events().size(), 3u);
}

TEST_F(CodexForkShapesTest, ADamagedCompressedRolloutKeepsItsLinesBeforeTheDamage) {
  std::string bytes = compressed(parent().text());
  bytes.resize(bytes.size() * 3 / 4);  // cut short, as by a crash while compressing
  home.write(".codex/archived_sessions/rollout-parent.jsonl.zst", bytes);
  UsageIndex index(home.path(), std::nullopt, 1);
  const Snapshot snapshot = index.refresh(false);
  EXPECT_EQ(snapshot.invalid, 1);
  EXPECT_EQ(snapshot.skipped, 0);
  EXPECT_LT(snapshot.events.size(), 3u);
}

TEST_F(CodexForkShapesTest, TokenUsageRecordsAreIgnored) {
  const Rollout p = parent();
  std::string text = p.text();
  text += R"({"timestamp":")" + isoTime(kMonday + 9 * kMinute) +
          R"(","type":"token_usage_record","payload":{"type":"token_count","info":{)"
          R"("last_token_usage":{"input_tokens":5,"output_tokens":5}}}})"
          "\n";
  home.write(kParentFile, text);
  EXPECT_EQ(events().size(), 3u);
}

TEST_F(CodexForkShapesTest, TheCopysRateLimitsAreNotTheFilesPlan) {
  const Rollout p = parent();
  Rollout f(uuidV7(kWednesday, 2), kWednesday);
  f.meta(p.id());
  f.copy(p, 2, kWednesday + 1);
  home.write(kForkFile, f.text());
  UsageIndex index(home.path(), std::nullopt, 1);
  EXPECT_FALSE(index.refresh(false).plans.contains(Provider::codex));
}

}  // namespace
}  // namespace brimwell
