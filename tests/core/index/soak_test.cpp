// A soak: a writer process appends to six session files (whole lines, lines torn and finished
// later, garbage) while the index refreshes in a loop, restarts from its cache and rebuilds.
// At the end the index agrees with a cold refresh and with what the writer wrote, it counts
// exactly the garbage lines as invalid, and no cache file was ever seen torn.
//
// By default the writer takes a fixed number of steps (a few seconds in all). For a long run
// set BRIMWELL_SOAK_SECONDS=<seconds>; BRIMWELL_SOAK_SEED=<n> picks another sequence.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "core/index/index_cache.h"
#include "tests/core/index/soak_writer.h"

namespace brimwell {
namespace {

using testing::claudeLine;
using testing::claudeUserLine;
using testing::codexContextLine;
using testing::codexMetaLine;
using testing::codexTokenLine;
using testing::describe;
using testing::parse;
using testing::runWriter;
using testing::Session;
using testing::TempHome;
using testing::writeAll;
using testing::Written;

constexpr int kDefaultSteps = 3000;

int64_t envNumber(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoll(text, nullptr, 10) : fallback;
}

TEST(SoakTest, IndexKeepsUpWithWritersAndLosesNothing) {
  const double seconds = static_cast<double>(envNumber("BRIMWELL_SOAK_SECONDS", 0));
  const uint64_t seed = static_cast<uint64_t>(envNumber("BRIMWELL_SOAK_SEED", 20261210));
  TempHome home;
  const std::pair<const char*, Provider> files[] = {
      {".claude/projects/p/one.jsonl", Provider::claude},
      {".claude/projects/p/two.jsonl", Provider::claude},
      {".claude/projects/q/agent/three.jsonl", Provider::claude},
      {".codex/sessions/2026/12/10/four.jsonl", Provider::codex},
      {".codex/sessions/2026/12/11/five.jsonl", Provider::codex},
      {".codex/archived_sessions/six.jsonl", Provider::codex},
  };
  std::vector<Session> sessions(std::size(files));
  for (size_t i = 0; i < sessions.size(); ++i) {
    sessions[i].number = static_cast<int>(i);
    sessions[i].path = files[i].first;
    sessions[i].provider = files[i].second;
  }
  for (Session& session : sessions) {
    home.write(session.path, session.provider == Provider::codex
                                 ? codexMetaLine("soak-" + std::to_string(session.number)) +
                                       codexContextLine("gpt-6.2-sol")
                                 : claudeUserLine("start"));
    session.fd = open((home / session.path).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(session.fd, 0);
  }

  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    close(channel[0]);
    const std::string report = describe(runWriter(sessions, seed, kDefaultSteps, seconds));
    writeAll(channel[1], report);
    _exit(0);
  }
  close(channel[1]);
  for (Session& session : sessions) close(session.fd);

  // Refresh while the writer writes. Now and then the index starts afresh from its cache, as
  // after a restart, or rebuilds. Snapshots handed out earlier must never change.
  auto index = std::make_unique<UsageIndex>(home.path(), home.cache());
  std::deque<std::pair<Snapshot, std::vector<Event>>> held;  // the last few, with copies
  int64_t refreshes = 0, lastInvalid = 0;
  size_t lastEvents = 0;
  int status = 0;
  for (bool writing = true; writing;) {
    writing = waitpid(writer, &status, WNOHANG) == 0;
    ++refreshes;
    if (refreshes % 10 == 0) index = std::make_unique<UsageIndex>(home.path(), home.cache());
    const Snapshot snapshot = index->refresh(refreshes % 25 == 0);
    SCOPED_TRACE("refresh " + std::to_string(refreshes));
    ASSERT_EQ(snapshot.skipped, 0);
    // Restarts and rebuilds included, nothing once counted goes away.
    ASSERT_GE(snapshot.invalid, lastInvalid);
    ASSERT_GE(snapshot.events.size(), lastEvents);
    lastInvalid = snapshot.invalid;
    lastEvents = snapshot.events.size();
    ASSERT_EQ(testing::cacheProblems(home.cache()), "");
    for (const auto& [old, copy] : held) {
      testing::expectSameEvents(testing::eventsOf(old), copy);
    }
    held.emplace_back(snapshot, testing::eventsOf(snapshot));
    if (held.size() > 4) held.pop_front();
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed: " << status;
  std::string report(256, '\0');
  report.resize(static_cast<size_t>(std::max<ssize_t>(read(channel[0], report.data(), 256), 0)));
  close(channel[0]);
  const Written written = parse(report);
  ASSERT_GT(written.steps, 0) << "no report from the writer";

  const Snapshot last = index->refresh(false);
  const Snapshot cold = UsageIndex(home.path(), std::nullopt).refresh(false);
  const Snapshot warm = UsageIndex(home.path(), home.cache()).refresh(false);
  std::cout << "soak: " << written.steps << " writer steps, " << refreshes << " refreshes, "
            << last.events.size() << " events, " << written.garbage << " garbage lines\n";

  testing::expectSameEvents(testing::eventsOf(last), testing::eventsOf(cold));
  testing::expectSameEvents(testing::eventsOf(warm), testing::eventsOf(cold));
  // The snapshot may be older than the last states: the warm start read on from it.
  EXPECT_LT(warm.readBytes, cold.readBytes);
  // Every final state is in the cache: a start from the per-file states reads nothing.
  std::filesystem::remove(home.cache() / IndexCache::kSnapshotName);
  const Snapshot fromStates = UsageIndex(home.path(), home.cache()).refresh(false);
  EXPECT_EQ(fromStates.readBytes, 0);
  testing::expectSameEvents(testing::eventsOf(fromStates), testing::eventsOf(cold));
  for (const Snapshot* s : {&last, &cold, &warm}) {
    EXPECT_EQ(s->invalid, written.garbage);
    EXPECT_EQ(s->skipped, 0);
    EXPECT_EQ(s->files, 6);
  }
  int64_t claudeEvents = 0, claudeInput = 0, claudeOutput = 0;
  int64_t codexEvents = 0, codexInput = 0, codexOutput = 0;
  for (const Event& event : cold.events) {
    const bool claude = event.provider == Provider::claude;
    ++(claude ? claudeEvents : codexEvents);
    (claude ? claudeInput : codexInput) += event.tokens.input;
    (claude ? claudeOutput : codexOutput) += event.tokens.output;
  }
  EXPECT_EQ(claudeEvents, written.claudeEvents);
  EXPECT_EQ(claudeInput, written.claudeInput);
  EXPECT_EQ(claudeOutput, written.claudeOutput);
  EXPECT_EQ(codexEvents, written.codexEvents);
  EXPECT_EQ(codexInput, written.codexInput);
  EXPECT_EQ(codexOutput, written.codexOutput);
  EXPECT_EQ(testing::cacheProblems(home.cache()), "");
}

}  // namespace
}  // namespace brimwell
