// The soak's writer: appends to session files what a busy day of both tools writes (whole
// lines, lines torn and finished later, streamed responses, garbage) and keeps count of it.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/index/hostile_fixture.h"

namespace brimwell::testing {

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

inline std::string timestamp(int64_t step) {
  const time_t t = 1796880000 + step;  // 2026-12-10T00:00:00Z onwards, one second a step
  tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &parts);
  return text;
}

// Lines that pass the raw filter of their provider and never decode.
inline std::string garbageLine(Provider provider, std::mt19937_64& random) {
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
inline std::string contentLine(Session& session, int64_t step, std::mt19937_64& random,
                               Written& w) {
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

inline void writeAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) _exit(3);
    done += static_cast<size_t>(n);
  }
}

// The writer process: appends until its steps or its time are up, then finishes every torn
// line and streamed response, and reports what it wrote.
inline Written runWriter(std::vector<Session>& sessions, uint64_t seed, int64_t steps,
                         double seconds) {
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

inline std::string describe(const Written& w) {
  std::ostringstream out;
  out << w.steps << " " << w.garbage << " " << w.claudeEvents << " " << w.claudeInput << " "
      << w.claudeOutput << " " << w.codexEvents << " " << w.codexInput << " " << w.codexOutput;
  return out.str();
}

inline Written parse(const std::string& text) {
  Written w;
  std::istringstream in(text);
  in >> w.steps >> w.garbage >> w.claudeEvents >> w.claudeInput >> w.claudeOutput >>
      w.codexEvents >> w.codexInput >> w.codexOutput;
  return w;
}

}  // namespace brimwell::testing
