// The verify command end to end, and its number formatting.
#include "app/verify.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

using testing::claudeLine;
using testing::codexContextLine;
using testing::codexTokenLine;
using testing::TempHome;

TEST(ShortestTextTest, PrintsTheShortestRoundTripWithAFractionDigit) {
  const std::pair<double, const char*> cases[] = {
      {2.0, "2.0"},
      {13.5, "13.5"},
      {42, "42.0"},
      {5e-05, "5e-05"},
      {0.0001, "0.0001"},
      {0.1, "0.1"},
      {0, "0.0"},
      {1e16, "1e+16"},
      {123456.789, "123456.789"},
      {0.30000000000000004, "0.30000000000000004"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(shortestText(value), text) << value;
}

// Runs the real executable with HOME pointing at the generated home; returns its output.
std::string runBrimwell(const TempHome& home, const std::vector<std::string>& arguments) {
  std::string command = "cd '" + home.path().string() + "' && env HOME='" + home.path().string() +
                        "' '" BRIMWELL_EXECUTABLE "'";
  for (const auto& argument : arguments) command += " '" + argument + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0);
  return output;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// The counter line without its timing, which differs from run to run.
std::string counters(const std::string& line) { return line.substr(0, line.find(" seconds ")); }

std::string recent(int hoursAgo) {
  const std::time_t t = std::time(nullptr) - hoursAgo * 3600;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", std::gmtime(&t));
  return text;
}

TEST(VerifyCommandTest, EmptyHomePrintsZerosTwice) {
  TempHome home;
  const auto out = lines(runBrimwell(home, {"--verify", "cache"}));
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(counters(out[0]), "files 0 skipped 0 invalid 0 bytes 0 events 0");
  EXPECT_EQ(out[1], "claude [] 0");
  EXPECT_EQ(out[2], "codex [] 0");
  EXPECT_EQ(counters(out[3]), counters(out[0]));
  EXPECT_TRUE(std::filesystem::is_directory(home / "cache"));  // relative to the working dir
}

TEST(VerifyCommandTest, PrintsCountersLimitsAndModelsAndStartsWarm) {
  TempHome home;
  const std::string claude = claudeLine("m1", recent(2), 100, 50) +
                             claudeLine("m2", recent(1), 10, 5, "Claude-Opus-4-7-20261101") +
                             claudeLine("m3", "2020-01-01T00:00:00Z", 7, 7);
  home.write(".claude/projects/app/s.jsonl", claude);
  const std::string codex =
      codexContextLine("gpt-6.2-sol") + codexTokenLine(recent(3), 300, 10, 300, 10, 13.5);
  home.write(".codex/sessions/r.jsonl", codex);
  home.write(
      ".claude.json",
      R"({"cachedUsageUtilization":{"fetchedAtMs":1765000000000,"utilization":{"five_hour":{"utilization":42,"resets_at":"2099-01-01T00:00:00Z"},"seven_day_opus":{"utilization":3,"resets_at":"2099-01-01T00:00:00Z"}}}})");

  const auto out = lines(runBrimwell(home, {"--verify", (home / "cache").string()}));
  ASSERT_EQ(out.size(), 10u);
  EXPECT_EQ(counters(out[0]), "files 2 skipped 0 invalid 0 bytes " +
                                  std::to_string(claude.size() + codex.size()) + " events 4");
  EXPECT_EQ(out[1], R"(claude [("5 hours", 42.0), ("Opus · 7 days", 3.0)] 165)");
  EXPECT_EQ(out[2], R"(codex [("5 hours", 13.5)] 310)");
  EXPECT_EQ(out[3], "claude-opus-4-7 2 165");  // the 2020 response is outside the 90 days
  EXPECT_EQ(out[4], "gpt-6.2-sol 1 310");
  EXPECT_EQ(counters(out[5]), "files 2 skipped 0 invalid 0 bytes 0 events 4");

  const auto again = lines(runBrimwell(home, {"--verify", (home / "cache").string()}));
  ASSERT_EQ(again.size(), 10u);
  EXPECT_EQ(counters(again[0]), "files 2 skipped 0 invalid 0 bytes 0 events 4");
}

// No arguments (or only the toolkit's own) start the desktop application, which keeps
// running until it is quit: started offscreen, without a session bus, everything it writes
// inside the generated home, it is still running after two seconds and has printed no
// counters. A malformed verify command or an unknown option starts nothing: it prints the
// usage and exits 2.
TEST(VerifyCommandTest, OnlyAPlainStartStartsTheInterface) {
  TempHome home;
  const struct {
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {{}, 124},
      {{"-platform", "offscreen"}, 124},
      {{"--verify"}, 2},
      {{"--verify", "a", "b"}, 2},
      {{"--check", "cache"}, 2},
  };
  for (const auto& c : cases) {
    const std::string root = home.path().string();
    std::string command =
        "cd '" + root + "' && timeout -s TERM 2 env HOME='" + root + "' XDG_CONFIG_HOME='" + root +
        "/.config' XDG_CACHE_HOME='" + root + "/.cache' XDG_DATA_HOME='" + root +
        "/.local/share' XDG_RUNTIME_DIR='" + root +
        "' QT_QPA_PLATFORM=offscreen "
        "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent '" BRIMWELL_EXECUTABLE "'";
    for (const auto& argument : c.arguments) command += " '" + argument + "'";
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = WEXITSTATUS(pclose(pipe));
    EXPECT_EQ(status, c.status) << command;
    EXPECT_EQ(output.find("files "), std::string::npos);
    if (c.status == 2) {
      EXPECT_NE(output.find("Usage: brimwell"), std::string::npos) << output;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(home / "cache"));
}

}  // namespace
}  // namespace brimwell
