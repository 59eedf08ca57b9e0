// Writes a deterministic home of Claude Code and Codex session logs, sized for benchmarks.
//
//   generate_home --size <N>(KB|MB|GB) --out <dir> [--seed S] [--now <ISO time>] [--forks]
//                 [--models N]
//   generate_home --small-sessions <responses> --out <dir> [--seed S] [--now <ISO time>]
//   generate_home --append-one <dir>
//
// The same arguments always give a byte-identical tree (names, contents and modification
// times). Sizes are binary: 1 MB = 2^20 bytes. About 65% of the bytes are Claude Code logs
// (sessions, resumed sessions, subagent logs, base64 images in tool results) and 35% Codex
// rollouts (15% of them archived). File sizes follow a log-normal spread with a long tail.
// --small-sessions writes many short sessions instead (tens of thousands for millions of
// responses) holding at least the given number of responses. --forks adds Codex forks and
// subagents to a sized home: files that begin with a copy of part of a rollout (see
// HomeWriter::setForks). --models gives a sized home that many distinct models instead of the
// usual four of each tool (see modelSet), for views that must hold a long model list. The summary
// lines count responses: the events a fresh index of the home reports.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bench/home/appended_response.h"
#include "bench/home/home_stats.h"
#include "bench/home/log_time.h"
#include "bench/home/model_set.h"
#include "bench/home/sized_home.h"
#include "bench/home/small_sessions_home.h"

namespace brimwell::bench {
namespace {

namespace fs = std::filesystem;

struct Options {
  int64_t size = 0;       // --size: bytes
  int64_t responses = 0;  // --small-sessions: responses
  fs::path out;
  uint64_t seed = 1;
  int64_t now = 0;  // ms since 1970
  bool forks = false;
  int64_t models = 0;  // --models: distinct models, 0 for the usual ones
};

// "50MB", "3GB", "1.5GB", "200KB": binary units.
std::optional<int64_t> parseSize(std::string_view s) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || v <= 0) return std::nullopt;
  const std::string_view unit(r.ptr, static_cast<size_t>(s.data() + s.size() - r.ptr));
  double scale = 0;
  if (unit == "KB" || unit == "K") scale = 1 << 10;
  if (unit == "MB" || unit == "M") scale = 1 << 20;
  if (unit == "GB" || unit == "G") scale = static_cast<double>(1LL << 30);
  if (scale == 0) return std::nullopt;
  return static_cast<int64_t>(v * scale);
}

// A positive decimal count, digits only: "2000000".
std::optional<int64_t> parseCount(std::string_view s) {
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v <= 0) return std::nullopt;
  return v;
}

void printSummary(const HomeStats& stats, const char* goal, double seconds) {
  const int64_t bytes = stats.claudeBytes + stats.codexBytes;
  const double mib = static_cast<double>(bytes) / (1 << 20);
  std::printf("files %lld bytes %lld (%.1f MiB, target %s) in %.2f s (%.0f MiB/s)\n",
              static_cast<long long>(stats.claudeFiles + stats.codexFiles),
              static_cast<long long>(bytes), mib, goal, seconds, mib / seconds);
  std::printf(
      "claude %lld files (%lld subagent logs, %lld resumed), %lld bytes (%.1f%%), %lld responses, "
      "%lld images (%.1f MiB)\n",
      static_cast<long long>(stats.claudeFiles), static_cast<long long>(stats.subagentFiles),
      static_cast<long long>(stats.resumedFiles), static_cast<long long>(stats.claudeBytes),
      100.0 * static_cast<double>(stats.claudeBytes) / static_cast<double>(bytes),
      static_cast<long long>(stats.claudeResponses), static_cast<long long>(stats.images),
      static_cast<double>(stats.imageBytes) / (1 << 20));
  std::printf(
      "codex %lld files (%lld archived, %lld forks and subagents), %lld bytes (%.1f%%), "
      "%lld responses\n",
      static_cast<long long>(stats.codexFiles), static_cast<long long>(stats.archivedFiles),
      static_cast<long long>(stats.forkFiles), static_cast<long long>(stats.codexBytes),
      100.0 * static_cast<double>(stats.codexBytes) / static_cast<double>(bytes),
      static_cast<long long>(stats.codexResponses));
}

int generate(const Options& o) {
  std::error_code ec;
  if (fs::exists(o.out, ec) && !fs::is_empty(o.out, ec)) {
    std::fprintf(stderr, "generate_home: %s exists and is not empty\n", o.out.c_str());
    return 1;
  }
  const auto began = std::chrono::steady_clock::now();
  HomeStats stats;
  char goal[64];
  if (o.responses > 0) {
    stats = writeSmallSessionsHome(o.out, o.responses, o.seed, o.now);
    std::snprintf(goal, sizeof goal, "%lld responses", static_cast<long long>(o.responses));
  } else {
    stats = writeSizedHome(o.out, o.size, o.seed, o.now, o.forks,
                           o.models > 0 ? modelSet(static_cast<int>(o.models)) : ModelSet{});
    std::snprintf(goal, sizeof goal, "%.1f MiB", static_cast<double>(o.size) / (1 << 20));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  printSummary(stats, goal, seconds);
  return 0;
}

constexpr const char* kUsage =
    "usage: generate_home --size <N>(KB|MB|GB) --out <dir> [--seed S] [--now <ISO>] [--forks]\n"
    "                     [--models N]\n"
    "       generate_home --small-sessions <responses> --out <dir> [--seed S] [--now <ISO>]\n"
    "       generate_home --append-one <dir>\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int help() {
  std::fputs(kUsage, stdout);
  std::fputs(
      "\nWrites a home folder of made-up Claude Code and Codex session logs.\n"
      "\n"
      "  --size <N>KB|MB|GB        logs of about that size in all\n"
      "  --small-sessions <N>      at least N responses in many short sessions (an empty --out)\n"
      "  --out <dir>               the home folder to write into\n"
      "  --seed <S>                the random seed, 1 unless given: a seed writes the same logs\n"
      "  --now <ISO>               the moment the logs end, 2026-12-15T12:00:00Z unless given\n"
      "  --forks                   with --size: about one Codex rollout in four a fork or a\n"
      "                            subagent that begins with a copy of its parent's history\n"
      "  --models <N>              with --size: N distinct models (at least 2, three in five\n"
      "                            of Claude Code) instead of the usual four of each tool\n"
      "  --append-one <dir>        appends one response to a home written before\n"
      "  --help                    prints this help\n",
      stdout);
  return 0;
}

}  // namespace
}  // namespace brimwell::bench

int main(int argc, char** argv) {
  using namespace brimwell::bench;
  Options o;
  o.now = isoMillis(kDefaultNow).value();
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") return help();
    const bool hasValue = i + 1 < argc;
    if (a == "--append-one" && hasValue) return appendOneResponse(argv[i + 1]);
    if (a == "--forks") {
      o.forks = true;
      continue;
    }
    if (!hasValue) return usage();
    const std::string_view v = argv[++i];
    if (a == "--size") {
      auto s = parseSize(v);
      if (!s) return usage();
      o.size = *s;
    } else if (a == "--small-sessions") {
      auto n = parseCount(v);
      if (!n) return usage();
      o.responses = *n;
    } else if (a == "--models") {
      auto n = parseCount(v);
      if (!n || *n < 2 || *n > 1000) return usage();
      o.models = *n;
    } else if (a == "--out") {
      o.out = std::string(v);
    } else if (a == "--seed") {
      o.seed = std::strtoull(std::string(v).c_str(), nullptr, 10);
    } else if (a == "--now") {
      auto t = isoMillis(v);
      if (!t) return usage();
      o.now = *t;
    } else {
      return usage();
    }
  }
  // Exactly one of the two shapes.
  if ((o.size > 0) == (o.responses > 0) || o.out.empty() ||
      ((o.forks || o.models > 0) && o.responses > 0)) {
    return usage();
  }
  return generate(o);
}
