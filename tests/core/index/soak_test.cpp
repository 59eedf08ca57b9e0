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

#include "tests/core/index/hostile_fixture.h"

namespace brimwell {
namespace {

using testing::claudeLine;
using testing::claudeUserLine;
using testing::codexContextLine;
using testing::codexMetaLine;
using testing::codexTokenLine;
using testing::TempHome;

constexpr int kDefaultSteps = 3000;

// What the writer wrote, to check the index against: responses and their tokens per
// provider, and the garbage lines a reader must refuse.
struct Written {
  int64_t steps = 0;
  int64_t garbage = 0;
  int64_t claudeEvents = 0, claudeInput = 0, claudeOutput = 0;
  int64_t codexEvents = 0, codexInput = 0, codexOutput = 0;
};

// One session file and what the writer still owes it.
struct Session {
  int number = 0;
  std::string path;
  Provider provider = Provider::claude;
  int fd = -1;
  std::string torn;               // the rest of a line begun but not finished
  std::deque<std::string> later;  // Claude: the last lines of streamed responses
  std::string lastTokenLine;      // Codex: repeated now and then, which counts nothing
  int64_t totalPrompt = 0, totalOutput = 0;
  int64_t responses = 0;
};

std::string timestamp(int64_t step) {
  const time_t t = 1796880000 + step;  // 2026-12-10T00:00:00Z onwards, one second a step
  tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &parts);
  return text;
}

// Lines that pass the raw filter of their provider and never decode.
std::string garbageLine(Provider provider, std::mt19937_64& random) {
  static const std::string claude[] = {
      R"({"type":"assistant","message":{"usage":{"input_tokens":"many"}}})"
      "\n",
      testing::bytesOf("\"usage\" \0\x01 \"assistant\" \xff\xfe\n"),
      R"({"type":"assistant","usage":)"
      "\n",
  };
  static const std::string codex[] = {
      R"({"type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":)"
      R"({"input_tokens":1.5}}}})"
      "\n",
      testing::bytesOf("\"token_count\"\0\xfe\n"),
      R"({"type":"turn_context","payload":)"
      "\n",
  };
  const std::string* lines = provider == Provider::claude ? claude : codex;
  return lines[random() % 3];
}

// The next line of content for `session`: a response, part of one, or a line without usage.
std::string contentLine(Session& session, int64_t step, std::mt19937_64& random, Written& w) {
  const std::string time = timestamp(step);
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  if (session.provider == Provider::claude) {
    if (!session.later.empty() && chance(20)) {
      std::string line = std::move(session.later.front());
      session.later.pop_front();
      return line;
    }
    if (chance(15)) return claudeUserLine("working on step " + std::to_string(step));
    const int64_t input = 1 + static_cast<int64_t>(random() % 1000);
    const int64_t output = 1 + static_cast<int64_t>(random() % 500);
    ++w.claudeEvents;
    w.claudeInput += input;
    w.claudeOutput += output;
    const std::string id =
        "r" + std::to_string(session.number) + "-" + std::to_string(session.responses++);
    if (chance(5)) {  // no message id and no uuid: keyed by its place in the file
      return R"({"type":"assistant","message":{"model":"claude-opus-4-7","usage":{"input_tokens":)" +
             std::to_string(input) + R"(,"output_tokens":)" + std::to_string(output) +
             R"(}},"timestamp":")" + time + "\"}\n";
    }
    if (chance(30)) {  // streamed: a first line with part of the output, the whole later
      session.later.push_back(claudeLine(id, timestamp(step + 1), input, output));
      const auto part = 1 + static_cast<int64_t>(random() % static_cast<uint64_t>(output));
      return claudeLine(id, time, input, part);
    }
    return claudeLine(id, time, input, output);
  }
  if (!session.lastTokenLine.empty() && chance(5)) return session.lastTokenLine;
  if (chance(10)) return codexContextLine(chance(50) ? "gpt-6.2-sol" : "gpt-6.3-astra");
  if (chance(10)) {
    return R"({"timestamp":")" + time +
           R"(","type":"response_item","payload":{"type":"message","content":"no usage here"}})"
           "\n";
  }
  const int64_t prompt = 1 + static_cast<int64_t>(random() % 5000);
  const int64_t output = 1 + static_cast<int64_t>(random() % 800);
  session.totalPrompt += prompt;
  session.totalOutput += output;
  ++w.codexEvents;
  w.codexInput += prompt;
  w.codexOutput += output;
  session.lastTokenLine =
      codexTokenLine(time, session.totalPrompt, session.totalOutput, prompt, output);
  return session.lastTokenLine;
}

void writeAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) _exit(3);
    done += static_cast<size_t>(n);
  }
}

// The writer process: appends until its steps or its time are up, then finishes every torn
// line and streamed response, and reports what it wrote.
Written runWriter(std::vector<Session>& sessions, uint64_t seed, int64_t steps, double seconds) {
  std::mt19937_64 random(seed);
  Written w;
  const auto start = std::chrono::steady_clock::now();
  const auto timeUp = [&] {
    return seconds > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
               seconds;
  };
  for (int64_t step = 0; seconds > 0 ? !timeUp() : step < steps; ++step) {
    Session& session = sessions[random() % sessions.size()];
    const int action = static_cast<int>(random() % 100);
    std::string bytes;
    if (!session.torn.empty()) {
      bytes = std::move(session.torn);
      session.torn.clear();
    } else if (action < 10) {
      bytes = garbageLine(session.provider, random);
      ++w.garbage;
    } else if (action < 15) {
      bytes = testing::bytesOf("\0\x01\x02 binary noise \xff\n");  // filtered out, not counted
    } else {
      bytes = contentLine(session, step * 2, random, w);
    }
    if (session.torn.empty() && action >= 70 && bytes.size() > 1) {
      // Torn: the first part now, the rest the next time this file comes up.
      const size_t cut = 1 + random() % (bytes.size() - 1);
      session.torn = bytes.substr(cut);
      bytes.resize(cut);
    }
    writeAll(session.fd, bytes);
    w.steps = step + 1;
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 1000));
  }
  for (Session& session : sessions) {
    writeAll(session.fd, session.torn);
    for (const std::string& line : session.later) writeAll(session.fd, line);
  }
  return w;
}

std::string describe(const Written& w) {
  std::ostringstream out;
  out << w.steps << " " << w.garbage << " " << w.claudeEvents << " " << w.claudeInput << " "
      << w.claudeOutput << " " << w.codexEvents << " " << w.codexInput << " " << w.codexOutput;
  return out.str();
}

Written parse(const std::string& text) {
  Written w;
  std::istringstream in(text);
  in >> w.steps >> w.garbage >> w.claudeEvents >> w.claudeInput >> w.claudeOutput >>
      w.codexEvents >> w.codexInput >> w.codexOutput;
  return w;
}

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
  EXPECT_EQ(warm.readBytes, 0);  // every final state is in the cache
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
