// Re-reading ~/.claude.json only when it changed.
#include "core/index/claude_plan_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/readers/claude_status.h"

namespace brimwell {
namespace {

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> readWhole(const std::filesystem::path& path) {
  // Not blocking, and regular files only: a FIFO put in its place must not stall a refresh.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

}  // namespace

std::optional<Plan> ClaudePlanSource::load(const std::filesystem::path& home, bool force) {
  const auto file = Input::of(home / ".claude.json", Provider::claude);
  if (!file) {
    lastPlanFile_.reset();
    lastPlan_.reset();
    return std::nullopt;
  }
  if (!force && lastPlan_ && lastPlanFile_ && lastPlanFile_->id == file->id &&
      lastPlanFile_->size == file->size && lastPlanFile_->modified == file->modified) {
    return lastPlan_;
  }
  const auto bytes = readWhole(file->url);
  if (!bytes) return std::nullopt;
  lastPlan_ = claudePlan(*bytes);
  lastPlanFile_ = file;
  return lastPlan_;
}

}  // namespace brimwell
