// A home with two ordinary sessions, for tests that add hostile files beside them and check
// that the ordinary sessions still come out exactly.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/index/cache_codec.h"
#include "core/index/index_cache.h"
#include "core/index/usage_index.h"
#include "tests/core/readers/reader_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

namespace brimwell::testing {

inline constexpr const char* kCleanClaude = ".claude/projects/app/clean.jsonl";
inline constexpr const char* kCleanCodex = ".codex/sessions/2026/12/10/rollout-clean.jsonl";

// Two sessions with four responses in all: one Claude Code response spread over two lines,
// one on a line of its own, and two Codex records. Every key is independent of the path.
inline void writeCleanSessions(const TempHome& home) {
  home.write(kCleanClaude, claudeUserLine("hi") +
                               claudeLine("clean-1", "2026-12-10T10:00:01.000Z", 10, 5) +
                               claudeLine("clean-1", "2026-12-10T10:00:02.000Z", 10, 40) +
                               claudeLine("clean-2", "2026-12-10T10:05:00.000Z", 20, 7));
  home.write(kCleanCodex, codexMetaLine("s-clean") + codexContextLine("gpt-6.2-sol") +
                              codexTokenLine("2026-12-10T09:30:00.000Z", 100, 10, 100, 10) +
                              codexTokenLine("2026-12-10T09:40:00.000Z", 250, 30, 150, 20));
}

// Every byte of a literal, NUL bytes included, without the terminating one.
template <size_t N>
std::string bytesOf(const char (&text)[N]) {
  return std::string(text, N - 1);
}

inline std::vector<Event> eventsOf(const Snapshot& snapshot) {
  return {snapshot.events.begin(), snapshot.events.end()};
}

// The events of a cold refresh, without a cache, of a home.
inline std::vector<Event> coldEvents(const std::filesystem::path& home) {
  return eventsOf(UsageIndex(home, std::nullopt).refresh(false));
}

// `events` without the ones whose key is in `keys`.
inline std::vector<Event> without(std::vector<Event> events, const std::vector<uint64_t>& keys) {
  std::erase_if(events, [&](const Event& e) {
    return std::find(keys.begin(), keys.end(), e.key) != keys.end();
  });
  return events;
}

// What in `directory` is not a whole cache file: a temporary file left behind, or a regular
// "*.counts" file or snapshot that does not decode. Entries of other kinds (a directory a test
// planted) are not the cache's to judge. Empty when everything is whole.
inline std::string cacheProblems(const std::filesystem::path& directory) {
  std::string problems;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".tmp")) problems += "left behind: " + name + "\n";
    if (name == IndexCache::kSnapshotName && entry.is_regular_file() &&
        !IndexCache(directory).loadSnapshot()) {
      problems += "torn: " + name + "\n";
    }
    if (!name.ends_with(".counts") || !std::filesystem::is_regular_file(entry.symlink_status())) {
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto json = IndexCache::unsealed(bytes);
    if (!json || !decodeFileState(*json)) problems += "torn: " + name + "\n";
  }
  return problems;
}

// What one refresh in a child process reported.
struct Counts {
  int64_t files = 0, skipped = 0, invalid = 0, readBytes = 0;
  std::vector<Event> events;
};

inline Counts countsOf(const Snapshot& snapshot) {
  return {snapshot.files, snapshot.skipped, snapshot.invalid, snapshot.readBytes,
          eventsOf(snapshot)};
}

// What a child process saw: its refreshes in order, and its look at the cache directory.
struct ChildReport {
  std::string skip;  // why the child could not set the case up; empty when it ran
  std::vector<Counts> runs;
  std::string cacheProblems;
  int64_t cacheFiles = 0;  // "*.counts" entries in the cache directory at the end
};

// Runs `body` in a forked child (runInChild) and returns its report. `body` returns why the
// case cannot be set up here, or nothing once it has run. A child that does not end normally
// (killed by a signal, say) is a test failure.
inline ChildReport inChild(const std::function<std::optional<std::string>(ChildReport&)>& body) {
  const ChildResult child = runInChild([&] {
    ChildReport report;
    std::ostringstream out;
    if (const auto why = body(report)) {
      out << "skip\n" << *why;
    } else {
      out << "ran " << report.runs.size() << " " << report.cacheFiles << "\n";
      for (const Counts& run : report.runs) {
        FileState carrier;
        carrier.events = run.events;
        const std::string events = encodeFileState(carrier).value_or("");
        out << run.files << " " << run.skipped << " " << run.invalid << " " << run.readBytes << " "
            << events.size() << "\n"
            << events;
      }
      out << report.cacheProblems;
    }
    return out.str();
  });
  ChildReport report;
  if (!child.exitedNormally()) {
    ADD_FAILURE() << "the child process failed (status " << child.status << ")";
    return report;
  }
  std::istringstream in(child.output);
  std::string word;
  in >> word;
  if (word == "skip") {
    in.ignore(1);
    std::getline(in, report.skip);
    return report;
  }
  size_t runs = 0;
  in >> runs >> report.cacheFiles;
  for (size_t i = 0; i < runs; ++i) {
    Counts run;
    size_t length = 0;
    in >> run.files >> run.skipped >> run.invalid >> run.readBytes >> length;
    in.ignore(1);
    std::string events(length, '\0');
    in.read(events.data(), static_cast<std::streamsize>(length));
    const auto carrier = decodeFileState(events);
    EXPECT_TRUE(carrier) << "the child's events did not come through";
    if (carrier) run.events = carrier->events;
    report.runs.push_back(std::move(run));
  }
  report.cacheProblems.assign(std::istreambuf_iterator<char>(in), {});
  if (!report.cacheProblems.empty() && report.cacheProblems[0] == '\n') {
    report.cacheProblems.erase(0, 1);
  }
  return report;
}

// A test with a home holding the two clean sessions, and their events from a cold refresh of
// a second home that holds nothing else.
class HostileHomeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    writeCleanSessions(home);
    TempHome clean;
    writeCleanSessions(clean);
    cleanEvents = coldEvents(clean.path());
    ASSERT_EQ(cleanEvents.size(), 4u);
  }

  TempHome home;
  std::vector<Event> cleanEvents;
};

}  // namespace brimwell::testing
