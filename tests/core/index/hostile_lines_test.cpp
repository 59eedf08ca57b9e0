// Hostile bytes in session logs: huge, deeply nested, binary and broken lines, odd numbers and
// repeated keys, and a file cut short while it is read.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/index/index_cache.h"
#include "core/index/input.h"
#include "core/index/session_file_reader.h"
#include "tests/core/index/hostile_fixture.h"

namespace brimwell {
namespace {

using testing::ChildReport;
using testing::claudeLine;
using testing::codexContextLine;
using testing::codexMetaLine;
using testing::codexTokenLine;
using testing::countsOf;
using testing::HostileHomeFixture;
using testing::inChild;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string nested(const std::string& open, const std::string& middle, const std::string& close,
                   int depth) {
  std::string text;
  text.reserve((open.size() + close.size()) * depth + middle.size());
  for (int i = 0; i < depth; ++i) text += open;
  text += middle;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

struct HostileLine {
  const char* what;
  std::string bytes;  // with its line feed
  int malformed;      // 1 when the line passes the filter and must fail to decode
};

constexpr const char* kTime = "2026-12-10T11:00:00.000Z";

std::vector<HostileLine> hostileClaudeLines() {
  const auto line = [](const char* id) { return claudeLine(id, kTime, 1, 5); };
  std::vector<HostileLine> lines = {
      {"100,000 nested arrays",
       R"({"type":"assistant","message":{"usage":)" + nested("[", "", "]", 100'000) + "}}\n", 1},
      {"100,000 nested objects",
       R"({"type":"assistant","message":{"usage":)" + nested(R"({"a":)", "1", "}", 100'000) +
           "}}\n",
       1},
      {"binary with NUL bytes around the filter words",
       testing::bytesOf("\"usage\"\0\x01\x02\"assistant\"\xff\xfe\0\x80\n"), 1},
      {"binary with NUL bytes that the filter drops", testing::bytesOf("\0\0\xff garbage\x01\0\n"),
       0},
      {"invalid UTF-8 in the model", replaced(line("h1"), "claude-opus-4-7", "claude-\xff\xfe"), 1},
      {"invalid UTF-8 in text the reader ignores", replaced(line("h2"), "Done.", "\xc3\x28"), 1},
      {"a lone surrogate escape in ignored text", replaced(line("h3"), "Done.", "\\ud800"), 1},
      {"1e400 as a counter",
       replaced(line("h4"), R"("output_tokens":5)", R"("output_tokens":1e400)"), 1},
      {"1e400 in a value the reader ignores",
       replaced(line("h5"), R"("text":"Done.")", R"("text":1e400)"), 1},
      {"a counter beyond 64 bits",
       replaced(line("h6"), R"("input_tokens":1)", R"("input_tokens":18446744073709551616)"), 1},
      {"a counter of 2^63",
       replaced(line("h7"), R"("input_tokens":1)", R"("input_tokens":9223372036854775808)"), 1},
      {"a counter written as 5.0",
       replaced(line("h8"), R"("output_tokens":5)", R"("output_tokens":5.0)"), 1},
      {"an array where the object belongs", "[\"usage\",\"assistant\"]\n", 1},
      {"two objects on one line", line("h9").substr(0, line("h9").size() - 1) + line("h9"), 1},
      {"an empty line", "\n", 0},
      {"blanks and a carriage return", "  \t\r\n", 0},
      // Well formed, odd but counted: -0 is the integer 0, and a repeated key counts with its
      // last value.
      {"-0 as a counter", replaced(line("h-zero"), R"("input_tokens":1)", R"("input_tokens":-0)"),
       0},
      {"repeated keys",
       replaced(replaced(line("h-repeat"), R"("output_tokens":5)",
                         R"("output_tokens":5,"output_tokens":7)"),
                R"({"type":"assistant")", R"({"type":"user","type":"assistant")"),
       0},
  };
  return lines;
}

std::vector<HostileLine> hostileCodexLines() {
  const std::string token = codexTokenLine("2026-12-10T09:50:00.000Z", 300, 40, 50, 10);
  return {
      {"100,000 nested arrays",
       R"({"type":"event_msg","payload":{"type":"token_count","info":)" +
           nested("[", "", "]", 100'000) + "}}\n",
       1},
      {"binary with NUL bytes around the filter word",
       testing::bytesOf("\0\"token_count\"\0\xff\n"), 1},
      {"invalid UTF-8 in the session id", codexMetaLine("s-\xff"), 1},
      {"1e400 as a limit's usage",
       replaced(token, R"("used_percent":10.000000)", R"("used_percent":1e400)"), 1},
      {"a total of 2^63",
       replaced(token, R"({"input_tokens":300)", R"({"input_tokens":9223372036854775808)"), 1},
      {"a reset time of 1e308 with no counters",
       R"({"timestamp":"2026-12-10T09:45:00Z","type":"event_msg","payload":{"type":"token_count",)"
       R"("rate_limits":{"primary":{"used_percent":5,"window_minutes":300,"resets_at":1e308}}}})"
       "\n",
       0},
      // The only response of this file; -0 reads as 0.
      {"-0 as a counter",
       replaced(token, R"("cached_input_tokens":0)", R"("cached_input_tokens":-0)"), 0},
  };
}

class HostileLinesTest : public HostileHomeFixture {
 protected:
  // Checks that the clean sessions' events are all there, unchanged, and returns the others.
  std::vector<Event> extraEvents(const Snapshot& snapshot) {
    return extraEvents(testing::eventsOf(snapshot));
  }
  std::vector<Event> extraEvents(std::vector<Event> events) {
    std::vector<uint64_t> cleanKeys;
    for (const Event& expected : cleanEvents) {
      cleanKeys.push_back(expected.key);
      const auto found = std::find_if(events.begin(), events.end(),
                                      [&](const Event& e) { return e.key == expected.key; });
      if (found == events.end()) {
        ADD_FAILURE() << "a clean event is missing";
        continue;
      }
      testing::expectSameEvents({*found}, {expected});
    }
    return testing::without(std::move(events), cleanKeys);
  }
};

TEST_F(HostileLinesTest, EachHostileLineCountsOnlyAsMalformed) {
  std::string claude, codex = codexMetaLine("s-hostile") + codexContextLine("gpt-6.2-sol");
  int malformed = 0;
  for (const HostileLine& line : hostileClaudeLines()) {
    claude += line.bytes;
    malformed += line.malformed;
  }
  for (const HostileLine& line : hostileCodexLines()) {
    codex += line.bytes;
    malformed += line.malformed;
  }
  // A torn binary line at the end is left for later, not counted.
  claude += testing::bytesOf("\"usage\"\0\"assistant\"\0");
  home.write(".claude/projects/hostile/lines.jsonl", claude);
  home.write(".codex/sessions/2026/12/10/rollout-hostile.jsonl", codex);

  UsageIndex index(home.path(), home.cache());
  const Snapshot snapshot = index.refresh(false);
  EXPECT_EQ(snapshot.invalid, malformed);
  EXPECT_EQ(snapshot.skipped, 0);
  EXPECT_EQ(snapshot.files, 4);

  std::vector<Event> extras = extraEvents(snapshot);
  ASSERT_EQ(extras.size(), 3u);
  std::sort(extras.begin(), extras.end(),
            [](const Event& a, const Event& b) { return a.tokens.output < b.tokens.output; });
  EXPECT_EQ(extras[0].provider, Provider::claude);  // -0
  EXPECT_EQ(extras[0].tokens, Tokens(0, 0, 0, 0, 5, 0));
  EXPECT_EQ(extras[1].provider, Provider::claude);  // the repeated key's last value
  EXPECT_EQ(extras[1].tokens, Tokens(1, 0, 0, 0, 7, 0));
  EXPECT_EQ(extras[2].provider, Provider::codex);
  EXPECT_EQ(extras[2].tokens, Tokens(50, 0, 0, 0, 10, 0));
  EXPECT_EQ(testing::cacheProblems(home.cache()), "");

  // The cached states carry the count over; nothing is read or counted twice.
  const Snapshot warm = UsageIndex(home.path(), home.cache()).refresh(false);
  EXPECT_EQ(warm.invalid, malformed);
  EXPECT_EQ(warm.readBytes, 0);
  EXPECT_EQ(warm.events.size(), snapshot.events.size());
}

TEST_F(HostileLinesTest, LineOf200MegabytesIsReadWhole) {
  // One response whose text is 200 MB, then an ordinary one: both count, nothing is malformed.
  const std::string head =
      R"({"type":"assistant","message":{"id":"huge","model":"claude-opus-4-7","content":)"
      R"([{"type":"text","text":")";
  const std::string tail =
      R"("}],"usage":{"input_tokens":3,"output_tokens":4}},"requestId":"r","timestamp":")" +
      std::string(kTime) + "\"}\n";
  const auto file = home.write(".claude/projects/huge/one.jsonl", head);
  {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    const std::string block(1 << 20, 'a');
    for (int i = 0; i < 200; ++i) out << block;
    out << tail << claudeLine("after-huge", kTime, 1, 5);
  }

  UsageIndex index(home.path(), home.cache());
  const Snapshot snapshot = index.refresh(false);
  EXPECT_EQ(snapshot.invalid, 0);
  EXPECT_EQ(snapshot.skipped, 0);
  std::vector<Event> extras = extraEvents(snapshot);
  ASSERT_EQ(extras.size(), 2u);
  EXPECT_TRUE(extras[0].tokens == Tokens(3, 0, 0, 0, 4, 0) ||
              extras[1].tokens == Tokens(3, 0, 0, 0, 4, 0));
  EXPECT_EQ(index.refresh(false).readBytes, 0);
  EXPECT_EQ(testing::cacheProblems(home.cache()), "");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Writes `head`, then `hole` bytes that take no room on disk (they read as NUL bytes), then
// `tail`: a line of any length in a sparse file.
void writeSparse(const std::filesystem::path& file, const std::string& head, int64_t hole,
                 const std::string& tail) {
  std::filesystem::create_directories(file.parent_path());
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  const off_t end = static_cast<off_t>(head.size()) + hole;
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), end), static_cast<ssize_t>(tail.size()));
  close(fd);
}

// In a child: the address space limited to what the process maps now plus `headroom` bytes,
// so that an allocation beyond that fails at once. Why not, when the limit cannot be set.
std::optional<std::string> limitAddressSpace(int64_t headroom) {
  std::ifstream status("/proc/self/status");
  int64_t mappedKiB = -1;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) std::istringstream(line.substr(7)) >> mappedKiB;
  }
  if (mappedKiB < 0) return "cannot tell the address space in use";
  const rlim_t limit = static_cast<rlim_t>(mappedKiB * 1024 + headroom);
  const rlimit value{limit, limit};
  if (setrlimit(RLIMIT_AS, &value) != 0) return "cannot limit the address space";
  return std::nullopt;
}

constexpr int64_t kMiB = int64_t{1} << 20;

// A line that passes the filter must be held whole; when there is no memory for it, that
// file counts as skipped and the refresh goes on (it used to end the process: std::bad_alloc
// escaped a reader thread). The line is unterminated, 512 MiB long, and takes no disk space.
TEST_F(HostileLinesTest, LineTooBigForTheMemoryThereIsSkipsOnlyItsFile) {
  if (kAddressSanitizer) GTEST_SKIP() << "RLIMIT_AS cannot work with AddressSanitizer";
  writeSparse(home / ".claude/projects/huge/sparse.jsonl",
              R"({"type":"assistant","message":{"usage":{"input_tokens":1},"content":")",
              512 * kMiB, "\"}}");
  const ChildReport report = inChild([&](ChildReport& out) -> std::optional<std::string> {
    if (auto why = limitAddressSpace(256 * kMiB)) return why;
    UsageIndex index(home.path(), home.cache(), 2);
    out.runs.push_back(countsOf(index.refresh(false)));
    out.cacheProblems = testing::cacheProblems(home.cache());
    return std::nullopt;
  });
  if (!report.skip.empty()) GTEST_SKIP() << report.skip;
  ASSERT_EQ(report.runs.size(), 1u);
  EXPECT_EQ(report.runs[0].files, 3);
  EXPECT_EQ(report.runs[0].skipped, 1);
  EXPECT_EQ(report.runs[0].invalid, 0);
  testing::expectSameEvents(report.runs[0].events, cleanEvents);
  EXPECT_EQ(report.cacheProblems, "");
}

// A line the filter rejects is scanned in blocks and never held whole: a 512 MiB user line
// (sparse) is read past in a process that could not hold half of it, and the response after
// it counts.
TEST_F(HostileLinesTest, LineTheFilterRejectsIsNeverHeldWhole) {
  if (kAddressSanitizer) GTEST_SKIP() << "RLIMIT_AS cannot work with AddressSanitizer";
  writeSparse(home / ".claude/projects/huge/sparse.jsonl",
              R"({"type":"user","message":{"role":"user","content":")", 512 * kMiB,
              "\"}}\n" + claudeLine("after-sparse", kTime, 6, 6));
  const ChildReport report = inChild([&](ChildReport& out) -> std::optional<std::string> {
    if (auto why = limitAddressSpace(256 * kMiB)) return why;
    UsageIndex index(home.path(), home.cache(), 2);
    out.runs.push_back(countsOf(index.refresh(false)));
    return std::nullopt;
  });
  if (!report.skip.empty()) GTEST_SKIP() << report.skip;
  ASSERT_EQ(report.runs.size(), 1u);
  EXPECT_EQ(report.runs[0].skipped, 0);
  EXPECT_EQ(report.runs[0].invalid, 0);
  const std::vector<Event> extras = extraEvents(report.runs[0].events);
  ASSERT_EQ(extras.size(), 1u);
  EXPECT_EQ(extras[0].tokens.input, 6);
}

// Three responses; a tool (or a person) cuts the file after discovery, before the read.
TEST_F(HostileLinesTest, FileCutBetweenDiscoveryAndReadLosesNothing) {
  const std::string lines[] = {claudeLine("cut-1", kTime, 1, 1), claudeLine("cut-2", kTime, 2, 2),
                               claudeLine("cut-3", kTime, 3, 3)};
  const std::string more = claudeLine("cut-4", kTime, 4, 4);
  const std::string whole = lines[0] + lines[1] + lines[2];
  struct Cut {
    const char* what;
    size_t keep;
    size_t events;  // complete lines before the cut
  } cuts[] = {
      {"to nothing", 0, 0},
      {"inside the second line", lines[0].size() + 20, 1},
      {"at the end of the second line", lines[0].size() + lines[1].size(), 2},
      {"inside the last line", whole.size() - 5, 2},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    testing::TempHome cutHome;
    const auto file = cutHome.write(".claude/projects/app/cut.jsonl", whole);
    const Input discovered = *Input::of(file, Provider::claude);
    ASSERT_EQ(truncate(file.c_str(), static_cast<off_t>(cut.keep)), 0);

    SessionFileReader reader;
    const std::optional<FileState> state = reader.read(discovered, std::nullopt);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->malformed, 0);
    EXPECT_EQ(state->events.size(), cut.events);
    EXPECT_LE(state->offset, static_cast<int64_t>(cut.keep));

    // The tool writes the rest and one more line; a later refresh, starting from the state of
    // the cut read, must end with exactly what a cold read of the final file finds.
    const IndexCache cache(cutHome.cache());
    ASSERT_TRUE(cache.createDirectory());
    ASSERT_TRUE(cache.store(discovered.id, *state));
    cutHome.append(".claude/projects/app/cut.jsonl", whole.substr(cut.keep) + more);
    const Snapshot snapshot = UsageIndex(cutHome.path(), cutHome.cache()).refresh(false);
    EXPECT_EQ(snapshot.invalid, 0);
    testing::expectSameEvents(testing::eventsOf(snapshot), testing::coldEvents(cutHome.path()));
    EXPECT_EQ(snapshot.events.size(), 4u);
  }

  // A read that continues from an offset the cut file no longer reaches reads nothing.
  testing::TempHome cutHome;
  const auto file = cutHome.write(".claude/projects/app/cut.jsonl", whole);
  SessionFileReader reader;
  std::optional<FileState> state = reader.read(*Input::of(file, Provider::claude), std::nullopt);
  ASSERT_TRUE(state);
  cutHome.append(".claude/projects/app/cut.jsonl", more);
  const Input grown = *Input::of(file, Provider::claude);
  ASSERT_EQ(truncate(file.c_str(), 10), 0);
  state = reader.read(grown, std::move(state));
  ASSERT_TRUE(state);
  EXPECT_EQ(state->events.size(), 3u);
  EXPECT_EQ(state->offset, static_cast<int64_t>(whole.size()));
  EXPECT_EQ(state->malformed, 0);
}

}  // namespace
}  // namespace brimwell
