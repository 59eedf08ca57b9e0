// Appends one assistant response to the newest Claude Code session of a generated home.
#include "bench/home/appended_response.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "bench/home/claude_writer.h"
#include "bench/home/home_stats.h"
#include "bench/home/log_time.h"
#include "bench/home/random_source.h"
#include "bench/home/text_pool.h"

namespace brimwell::bench {
namespace {

namespace fs = std::filesystem;

// The value of `"key":"…"` in a log line (first or last occurrence), or empty.
std::string field(std::string_view line, std::string_view key, bool lastOne) {
  // The opening quote in the needle keeps "uuid" from matching the end of a longer key, and the
  // quote after the colon passes over null values. What follows is returned as raw JSON text up to
  // the next quote, with no unescaping.
  std::string needle = "\"";
  needle += key;
  needle += "\":\"";
  // A line's own uuid and timestamp come after its message, which can hold nested ones as in
  // ClaudeWriter::progress, so the caller looks those up from the end.
  const size_t at = lastOne ? line.rfind(needle) : line.find(needle);
  if (at == std::string_view::npos) return {};
  const size_t from = at + needle.size();
  const size_t to = line.find('"', from);
  return to == std::string_view::npos ? std::string() : std::string(line.substr(from, to - from));
}

// The newest top-level session file: the one a running Claude Code would be writing to.
fs::path newestSession(const fs::path& home) {
  std::error_code ec;
  fs::path newest;
  fs::file_time_type newestTime{};
  for (const auto& project : fs::directory_iterator(home / ".claude" / "projects", ec)) {
    if (!project.is_directory(ec) || project.path().filename().string().starts_with(".")) continue;
    for (const auto& entry : fs::directory_iterator(project.path(), ec)) {
      if (!entry.is_regular_file(ec) || entry.path().extension() != ".jsonl") continue;
      const auto t = entry.last_write_time(ec);
      // The emptiness test is needed because a default file time is the clock's epoch, which real
      // files may predate. Equal times go to the greater path, so the order of directory entries
      // decides nothing.
      if (newest.empty() || t > newestTime || (t == newestTime && entry.path() > newest)) {
        newest = entry.path();
        newestTime = t;
      }
    }
  }
  return newest;
}

}  // namespace

int appendOneResponse(const fs::path& home) {
  const fs::path newest = newestSession(home);
  if (newest.empty()) {
    std::fprintf(stderr, "generate_home: no Claude Code session under %s\n", home.c_str());
    return 1;
  }
  const int fd = ::open(newest.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) {
    std::perror(newest.c_str());
    return 1;
  }
  // The last line says which session, directory and time the new response follows.
  const off_t tailSize = std::min<off_t>(st.st_size, 4 << 20);
  std::string tail(static_cast<size_t>(tailSize), '\0');
  if (::pread(fd, tail.data(), tail.size(), st.st_size - tailSize) != tailSize) {
    std::perror(newest.c_str());
    return 1;
  }
  const bool endsWithNewline = tail.back() == '\n';
  // Starting before the last byte steps over a closing newline: in "a\nb\n" the search begins at
  // index 2, finds the newline at 1 and leaves "b\n".
  const size_t lineStart = tail.rfind('\n', tail.size() - 2);
  const std::string_view last =
      std::string_view(tail).substr(lineStart == std::string::npos ? 0 : lineStart + 1);
  ClaudeSource source{field(last, "cwd", false), field(last, "sessionId", false),
                      field(last, "version", false), field(last, "gitBranch", false), ""};
  // Summary and snapshot lines carry no session id, so the file name without its extension serves
  // instead.
  if (source.sessionId.empty()) source.sessionId = newest.stem().string();
  if (source.version.empty()) source.version = "2.1.14";
  const auto time = isoMillis(field(last, "timestamp", true));
  const int64_t at = time.value_or(isoMillis(kDefaultNow).value()) + 5 * kSecond;

  // Each append makes the file longer, so the next call on it gets another seed and draws other
  // ids.
  RandomSource random(static_cast<uint64_t>(st.st_size) * 0x9e3779b97f4a7c15ULL ^ st.st_ino);
  const TextPool pool(kTextPoolSeed);
  HomeStats stats;
  std::string line;
  if (!endsWithNewline) line += '\n';
  // The clock starts at `at`, advances by a drawn gap before the line is stamped, and stops at one
  // minute later.
  ClaudeWriter writer(line, random, pool, stats, source, at, at + kMinute);
  writer.setParent(field(last, "uuid", true));
  writer.setModel("claude-opus-4-7");
  writer.resume(random.between(20000, 150000));
  // With no tool and oneLine set, the response has a single text block and so a single line.
  writer.response(ClaudeTool::kNone, true);
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    std::perror(newest.c_str());
    return 1;
  }
  ::close(fd);
  std::printf("%s\n", newest.c_str());
  std::fprintf(stderr, "appended %zu bytes\n", line.size());
  return 0;
}

}  // namespace brimwell::bench
