// The index cache's four operations on disk: create, load, store atomically, prune.
#include "core/index/index_cache.h"

#include <dirent.h>
#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "core/index/cache_codec.h"
#include "core/index/regular_file.h"

namespace brimwell {
namespace {

constexpr std::string_view kExtension = ".counts";

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The identity a cache file name stands for: "<hex>.counts", the hex in either case with an
// optional leading '+', fitting 64 bits. Nothing for any other name.
std::optional<uint64_t> identityOfName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.substr(dot) != kExtension) return std::nullopt;
  std::string_view stem = name.substr(0, dot);
  if (stem.starts_with('+')) stem.remove_prefix(1);
  uint64_t identity = 0;
  const char* last = stem.data() + stem.size();
  const auto [end, error] = std::from_chars(stem.data(), last, identity, 16);
  if (stem.empty() || error != std::errc{} || end != last) return std::nullopt;
  return identity;
}

bool isDirectory(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

IndexCache::IndexCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

bool IndexCache::createDirectory() const {
  if (directory_.empty()) return false;
  try {
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : directory_) {
      if (part.empty()) continue;  // the element after a trailing separator
      prefix /= part;
      if (::mkdir(prefix.c_str(), 0700) == 0) {
        // The umask may have taken bits from the new directory; owner-only access is exact.
        if (::chmod(prefix.c_str(), 0700) != 0) return false;
      } else if (!isDirectory(prefix.c_str())) {
        return false;
      }
    }
    return isDirectory(directory_.c_str());
  } catch (...) {  // only allocation failures reach here
    return false;
  }
}

std::string IndexCache::fileName(uint64_t identity) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, identity, 16);
  std::string name(digits, result.ptr);
  name += kExtension;
  return name;
}

std::filesystem::path IndexCache::fileFor(uint64_t identity) const {
  return directory_ / fileName(identity);
}

std::optional<FileState> IndexCache::load(uint64_t identity, Provider provider) const {
  if (directory_.empty()) return std::nullopt;
  try {
    std::optional<FileState> state;
    {
      const std::optional<std::string> bytes = readRegularFile(fileFor(identity));
      if (!bytes) return std::nullopt;
      state = decodeFileState(*bytes);
    }
    if (!state || !state->isValid(provider)) return std::nullopt;
    return state;
  } catch (...) {  // only allocation failures reach here
    return std::nullopt;
  }
}

bool IndexCache::store(uint64_t identity, const FileState& state) const {
  try {
    const std::optional<std::string> bytes = encodeFileState(state);
    return bytes && write(identity, *bytes);
  } catch (...) {  // only allocation failures reach here
    return false;
  }
}

bool IndexCache::write(uint64_t identity, std::string_view bytes) const {
  if (directory_.empty()) return false;
  try {
    const std::filesystem::path target = fileFor(identity);
    if (publishNew(target, bytes)) return true;
    // The temporary file ends in ".tmp", not ".counts", so that a prune (perhaps by another
    // process sharing the directory) never takes it for a cache file. mkostemps creates it
    // with mode 0600; a umask can only take bits away from that.
    std::string temporary = target.native() + ".XXXXXX.tmp";
    const int fd = ::mkostemps(temporary.data(), 4, O_CLOEXEC);
    if (fd < 0) return false;
    bool written = writeAll(fd, bytes);
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
  } catch (...) {  // only allocation failures reach here
    return false;
  }
}

bool IndexCache::publishNew(const std::filesystem::path& target, std::string_view bytes) const {
  // An unnamed file, written whole and then linked in under its name: readers see all of it
  // or nothing, a crash leaves nothing behind, and the directory is touched once instead of
  // twice (create, then rename), which matters when a first refresh stores thousands of
  // files. Linking fails when the name exists; the caller then replaces it by renaming.
  const int fd = ::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  const bool published = writeAll(fd, bytes) &&
                         ::linkat(AT_FDCWD, self, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
  ::close(fd);
  return published;
}

std::optional<std::unordered_set<uint64_t>> IndexCache::identities() const {
  if (directory_.empty()) return std::nullopt;
  DIR* listing = ::opendir(directory_.c_str());
  if (!listing) return std::nullopt;
  std::optional<std::unordered_set<uint64_t>> result;
  try {
    result.emplace();
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(listing);
      if (!entry) {
        if (errno != 0) result.reset();
        break;
      }
      if (const auto identity = identityOfName(entry->d_name)) result->insert(*identity);
    }
  } catch (...) {  // only allocation failures reach here
    result.reset();
  }
  ::closedir(listing);
  return result;
}

void IndexCache::prune(const std::unordered_set<uint64_t>& keep) const {
  if (directory_.empty()) return;
  const int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return;
  }
  try {
    // Decide only once the whole listing has been read: a listing that fails half-way deletes
    // nothing.
    std::vector<std::string> stale;
    bool listed = false;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(listing);
      if (!entry) {
        listed = errno == 0;
        break;
      }
      const auto identity = identityOfName(entry->d_name);
      if (identity && !keep.contains(*identity)) stale.emplace_back(entry->d_name);
    }
    if (!listed) stale.clear();
    for (const std::string& name : stale) {
      // Not following links: a symbolic link is not a regular file and is left alone, as are
      // directories and special files.
      struct stat info {};
      if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
        ::unlinkat(fd, name.c_str(), 0);
      }
    }
  } catch (...) {  // only allocation failures reach here
  }
  ::closedir(listing);
}

}  // namespace brimwell
