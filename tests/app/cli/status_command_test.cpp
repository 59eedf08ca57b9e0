// The status command as a terminal or a bar runs it: exit codes, the cache it shares with the
// application, and --watch printing only when the numbers change.
#include "app/cli/status_command.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include "core/index/index_cache.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

using testing::claudeLine;
using testing::TempHome;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the real executable in an environment of the home's own: nothing else is inherited,
// no display among it.
Outcome run(const TempHome& home, const std::string& arguments, const std::string& extra = "",
            const std::string& executable = BRIMWELL_EXECUTABLE) {
  const std::string root = home.path().string();
  const std::string command = "env -i HOME='" + root + "' XDG_CACHE_HOME='" + root +
                              "/.cache' XDG_CONFIG_HOME='" + root + "/.config' XDG_RUNTIME_DIR='" +
                              root + "' TZ=America/New_York " + extra + " '" + executable + "' " +
                              arguments + " 2>'" + root + "/stderr'";
  Outcome result;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.out.append(buffer, n);
  result.status = WEXITSTATUS(pclose(pipe));
  FILE* err = fopen((root + "/stderr").c_str(), "r");
  while (size_t n = fread(buffer, 1, sizeof buffer, err)) result.err.append(buffer, n);
  fclose(err);
  return result;
}

// A log timestamp `minutes` minutes after an hour ago, so that it is always in the last day.
std::string stamp(int minutes) {
  const std::time_t time = std::time(nullptr) - 3600 + minutes * 60;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", std::gmtime(&time));
  return text;
}

int64_t totalTokens(const std::string& json) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(json))
      .object()["total"]
      .toObject()["tokens"]
      .toObject()["total"]
      .toInteger();
}

TEST(StatusCommandTest, ExitCodesAndMessages) {
  TempHome home;
  home.write(".claude/projects/p/s.jsonl", claudeLine("m1", stamp(1), 100, 50));

  const Outcome ok = run(home, "status --days 90");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_TRUE(ok.out.starts_with("90 days  150 tokens")) << ok.out;
  EXPECT_EQ(ok.err, "");
  EXPECT_TRUE(std::filesystem::is_directory(home / ".cache/app.ashcombe.quillmere"))
      << "the application's own cache";

  const Outcome bad = run(home, "status --days 3");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_TRUE(bad.err.starts_with("brimwell: --days takes 1, 7, 30 or 90\n\nUsage:")) << bad.err;

  for (const char* arguments : {"--help", "status --help"}) {
    const Outcome help = run(home, arguments);
    EXPECT_EQ(help.status, 0) << arguments;
    EXPECT_TRUE(help.out.starts_with("Usage: brimwell")) << arguments;
  }
  const Outcome version = run(home, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("brimwell ")) << version.out;

  // Over SSH: one line that says what to do instead of the toolkit's abort.
  const Outcome headless = run(home, "", "DISPLAY=:97 WAYLAND_DISPLAY=wayland-97");
  EXPECT_EQ(headless.status, 1);
  EXPECT_EQ(std::count(headless.err.begin(), headless.err.end(), '\n'), 1) << headless.err;
  EXPECT_NE(headless.err.find("brimwell status"), std::string::npos) << headless.err;
}

// The command copied away from the interface's executable, as a broken installation leaves
// it: the terminal commands still work, and starting the interface says what is missing.
TEST(StatusCommandTest, WithoutTheInterfaceItsStartSaysWhatIsMissing) {
  TempHome home;
  const std::filesystem::path alone = home / "bin/brimwell";
  std::filesystem::create_directories(alone.parent_path());
  std::filesystem::copy_file(BRIMWELL_EXECUTABLE, alone);

  const Outcome start = run(home, "", "DISPLAY=:97", alone.string());
  EXPECT_EQ(start.status, 1);
  EXPECT_EQ(std::count(start.err.begin(), start.err.end(), '\n'), 1) << start.err;
  EXPECT_TRUE(start.err.starts_with("brimwell: the interface is not installed")) << start.err;
  EXPECT_NE(start.err.find((home / "bin/brimwell-interface").string()), std::string::npos)
      << start.err;
  EXPECT_EQ(run(home, "status", "", alone.string()).status, 0);
}

TEST(StatusCommandTest, AnUnusableCacheStillGivesTheNumbers) {
  TempHome home;
  home.write(".claude/projects/p/s.jsonl", claudeLine("m1", stamp(1), 100, 50));
  home.write("not-a-folder", "");
  const Outcome run1 = run(home, "status --format json --days 7",
                           "XDG_CACHE_HOME='" + (home / "not-a-folder").string() + "'");
  EXPECT_EQ(run1.status, 1);
  EXPECT_EQ(totalTokens(run1.out), 150);
  EXPECT_TRUE(run1.err.starts_with("brimwell: the index cache folder ")) << run1.err;
  EXPECT_EQ(std::count(run1.err.begin(), run1.err.end(), '\n'), 1) << run1.err;
}

// Two status commands and the index of a running application (the verify command is the same
// index) on one cache while a session grows: nothing lost, nothing counted twice.
TEST(StatusCommandTest, ConcurrentRunsOnOneCacheLoseNothing) {
  TempHome home;
  const std::string session = ".claude/projects/p/s.jsonl";
  home.write(session, "");
  const std::string cache =
      (home / ".cache/app.ashcombe.quillmere" / IndexCache::folderName()).string();
  for (int round = 0; round < 6; ++round) {
    home.append(session, claudeLine("m" + std::to_string(round), stamp(round), 100, 50));
    auto a = std::async(std::launch::async, [&] { return run(home, "status --format json"); });
    auto b = std::async(std::launch::async, [&] { return run(home, "status --format waybar"); });
    auto app =
        std::async(std::launch::async, [&] { return run(home, "--verify '" + cache + "'"); });
    EXPECT_EQ(a.get().status, 0);
    EXPECT_EQ(b.get().status, 0);
    EXPECT_EQ(app.get().status, 0);
  }
  const Outcome last = run(home, "status --format json --days 7");
  EXPECT_EQ(totalTokens(last.out), 6 * 150) << last.out;
}

// The real command as a bar runs it: a response appended to a session brings a new line soon
// after, through the log watch rather than the timer (minutes away).
TEST(StatusWatchTest, TheRunningCommandPrintsAnAppendedResponse) {
  TempHome home;
  const std::string session = ".claude/projects/p/s.jsonl";
  home.write(session, claudeLine("m1", stamp(1), 100, 50));
  const std::string root = home.path().string();
  const std::string output = root + "/watch.out";
  const std::string command = "env -i HOME='" + root + "' XDG_CACHE_HOME='" + root +
                              "/.cache' XDG_CONFIG_HOME='" + root + "/.config' '" +
                              BRIMWELL_EXECUTABLE "' status --days 7 --format waybar --watch >'" +
                              output + "' 2>&1 & echo $!";
  FILE* pipe = popen(command.c_str(), "r");
  int pid = 0;
  ASSERT_EQ(fscanf(pipe, "%d", &pid), 1);
  pclose(pipe);
  const auto lines = [&] {
    std::ifstream in(output);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
  };
  const auto waitFor = [&](long count) {
    for (int i = 0; i < 300 && lines() < count; ++i) QThread::msleep(50);
    return lines();
  };
  EXPECT_EQ(waitFor(1), 1);
  QThread::msleep(300);  // the watch is up before the first line is printed
  home.append(session, claudeLine("m2", stamp(2), 100, 50));
  EXPECT_EQ(waitFor(2), 2);
  kill(pid, SIGTERM);
  std::ifstream in(output);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_NE(first.find("\"text\":\"150\""), std::string::npos) << first;
  EXPECT_NE(second.find("\"text\":\"300\""), std::string::npos) << second;
}

TEST(StatusWatchTest, PrintsAtStartAndOnlyWhenTheNumbersChange) {
  TempHome home;
  const std::string session = ".claude/projects/p/s.jsonl";
  home.write(session, claudeLine("m1", stamp(1), 100, 50));
  const Instant now = Instant::now();  // fixed from here on, so no text ages between calls
  StatusReporter reporter(
      StatusOptions{.days = 90, .format = StatusFormat::waybar, .used = true, .watch = true},
      StatusEnvironment{
          .home = home.path(), .cache = home.cache(), .clock = [now] { return now; }});
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  {
    StatusWatch watch(reporter, out, std::chrono::hours(1));
    watch.trigger();
    fflush(out);
    const size_t first = size;
    EXPECT_GT(first, 0u);
    watch.trigger();
    fflush(out);
    EXPECT_EQ(size, first) << "an unchanged refresh prints nothing";
    home.append(session, claudeLine("m2", stamp(2), 100, 50));
    watch.trigger();
    fflush(out);
    EXPECT_GT(size, first);
  }
  fclose(out);
  const std::string printed(buffer, size);
  free(buffer);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
}

}  // namespace
}  // namespace brimwell
