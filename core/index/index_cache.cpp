// The index cache's four operations on disk: create, load, store atomically, prune.
#include "core/index/index_cache.h"

#include <dirent.h>
#include <fcntl.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <simdjson.h>
#include <xxhash.h>

#include "core/index/cache_codec.h"
#include "core/index/reconcile.h"
#include "core/index/regular_file.h"
#include "core/index/scratch_vector.h"

namespace brimwell {
namespace {

constexpr std::string_view kExtension = ".counts";
// A load buffer grown past this is given back after the file.
constexpr size_t kKeepBuffer = 1 << 20;

// What follows the JSON bytes of a cache file: a line feed and their digest.
constexpr size_t kDigestDigits = 16;
constexpr size_t kSealSize = 1 + kDigestDigits;
using Seal = std::array<char, kSealSize>;

Seal sealOf(uint64_t digest) {
  Seal seal;
  seal[0] = '\n';
  constexpr std::string_view kDigits = "0123456789abcdef";
  for (size_t i = 0; i < kDigestDigits; ++i) {
    seal[kSealSize - 1 - i] = kDigits[(digest >> (4 * i)) & 0xf];
  }
  return seal;
}

Seal sealOf(std::string_view json) { return sealOf(XXH3_64bits(json.data(), json.size())); }

}  // namespace

std::optional<std::string_view> IndexCache::unsealed(std::string_view content) {
  if (content.size() < kSealSize) return std::nullopt;
  const std::string_view json = content.substr(0, content.size() - kSealSize);
  const Seal seal = sealOf(json);
  if (content.substr(json.size()) != std::string_view(seal.data(), seal.size())) {
    return std::nullopt;
  }
  return json;
}

namespace {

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

// Whether `name` is one of the temporary files write() and storeSnapshot() make: the name
// fileName() gives ("<lower-case hex without leading zeros>.counts") or the snapshot's, then
// "." and six letters or digits chosen at random, then ".tmp". Nothing else, whatever it looks
// like.
bool isOwnTemporaryName(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  constexpr size_t kRandom = 6;
  if (!name.ends_with(kSuffix)) return false;
  name.remove_suffix(kSuffix.size());
  if (name.size() < kRandom + 1) return false;
  for (const char c : name.substr(name.size() - kRandom)) {
    const bool alphanumeric =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alphanumeric) return false;
  }
  name.remove_suffix(kRandom);
  if (!name.ends_with('.')) return false;
  name.remove_suffix(1);
  if (name == IndexCache::kSnapshotName) return true;
  if (!name.ends_with(kExtension)) return false;
  name.remove_suffix(kExtension.size());
  if (name.empty() || name.size() > 16 || (name.size() > 1 && name.front() == '0')) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Deletes the temporary file `name` of the directory `directoryFd` unless a store still
// writes it (it holds the file locked). Only a regular file, and only the one examined.
void removeIfAbandoned(int directoryFd, const char* name) {
  const int fd = ::openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  struct stat named {};
  // A lock refused means a store is writing it; a file system without locks cannot tell,
  // and a store that loses its temporary file only fails, leaving the old cache file.
  const bool abandoned = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                         (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK);
  if (abandoned && ::fstatat(directoryFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
    ::unlinkat(directoryFd, name, 0);
  }
  ::close(fd);
}

// "<target>.<six letters or digits>.tmp", the letters different on every call.
std::string temporaryName(const std::filesystem::path& target) {
  static std::atomic<uint64_t> counter{0};
  uint64_t x = counter.fetch_add(1) + (static_cast<uint64_t>(::getpid()) << 40) +
               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // splitmix64, for letters that differ between processes and calls.
  x += 0x9e3779b97f4a7c15;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9;
  x = (x ^ (x >> 27)) * 0x94d049bb133111eb;
  x ^= x >> 31;
  constexpr std::string_view kLetters =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string name = target.native() + ".";
  for (int i = 0; i < 6; ++i, x /= kLetters.size()) name += kLetters[x % kLetters.size()];
  name += ".tmp";
  return name;
}

// Renames `from` over `target`. A directory there (inside our own cache folder, where
// nothing but cache files belongs) is removed first, with what it holds, links unfollowed:
// otherwise every later store of that file would fail the same way.
bool renameOver(const char* from, const std::filesystem::path& target) {
  if (::rename(from, target.c_str()) == 0) return true;
  if (errno != EISDIR && errno != ENOTEMPTY && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  std::error_code error;
  std::filesystem::remove_all(target, error);
  return !error && ::rename(from, target.c_str()) == 0;
}

bool isDirectory(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

IndexCache::IndexCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::string IndexCache::folderName(int version) { return "index-v" + std::to_string(version); }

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
    // A warm start loads thousands of files on each reader thread: one buffer per thread,
    // given back when a large file has grown it.
    thread_local std::string bytes;
    std::optional<FileState> state;
    if (const auto length = readRegularFile(fileFor(identity), bytes, simdjson::SIMDJSON_PADDING)) {
      // The padding after the whole content is still there after the JSON part.
      if (const auto json = IndexCache::unsealed(std::string_view(bytes.data(), *length))) {
        state = decodePaddedFileState(*json);
      }
    }
    if (bytes.capacity() > kKeepBuffer) std::string().swap(bytes);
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
    return publish(fileFor(identity), bytes);
  } catch (...) {  // only allocation failures reach here
    return false;
  }
}

std::optional<IndexSnapshot> IndexCache::loadSnapshot() const {
  if (directory_.empty()) return std::nullopt;
  try {
    struct stat info {};
    const FileDescriptor file = openRegularFile(directory_ / kSnapshotName, &info);
    std::array<char, kSnapshotHeadSize> headBytes{};
    if (!file.valid() || !readAt(file.get(), headBytes.data(), headBytes.size(), 0)) {
      return std::nullopt;
    }
    const std::string_view headText(headBytes.data(), headBytes.size());
    const auto head = decodeSnapshotHead(headText);
    // The file is exactly its head, records, tail and seal; the sizes are checked against it
    // before anything is allocated for them.
    const auto size = static_cast<uint64_t>(info.st_size);
    if (!head || size < kSnapshotHeadSize + kSealSize ||
        head->events > (size - kSnapshotHeadSize - kSealSize) / sizeof(Event) ||
        head->tail != size - kSnapshotHeadSize - kSealSize - head->events * sizeof(Event)) {
      return std::nullopt;
    }
    std::vector<Event> events;
    events.reserve(withHeadroom(head->events));
    makePresent(events.data(), events.capacity() * sizeof(Event));
    events.resize(head->events);
    const size_t recordBytes = events.size() * sizeof(Event);
    std::string tail(head->tail + kSealSize, '\0');
    if (!readAt(file.get(), events.data(), recordBytes, kSnapshotHeadSize) ||
        !readAt(file.get(), tail.data(), tail.size(),
                static_cast<int64_t>(kSnapshotHeadSize + recordBytes))) {
      return std::nullopt;
    }
    const std::string_view content(tail.data(), head->tail);
    const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(),
                                                                         &XXH3_freeState);
    if (!state || XXH3_64bits_reset(state.get()) != XXH_OK) return std::nullopt;
    XXH3_64bits_update(state.get(), headText.data(), headText.size());
    XXH3_64bits_update(state.get(), events.data(), recordBytes);
    XXH3_64bits_update(state.get(), content.data(), content.size());
    const Seal seal = sealOf(XXH3_64bits_digest(state.get()));
    if (std::string_view(tail).substr(content.size()) !=
        std::string_view(seal.data(), seal.size())) {
      return std::nullopt;
    }
    return decodeSnapshotRecords(std::move(events), content);
  } catch (...) {  // only allocation failures reach here
    return std::nullopt;
  }
}

bool IndexCache::storeSnapshot(std::string_view bytes) const {
  if (directory_.empty()) return false;
  try {
    return publish(directory_ / kSnapshotName, bytes);
  } catch (...) {  // only allocation failures reach here
    return false;
  }
}

bool IndexCache::publish(const std::filesystem::path& target, std::string_view bytes) const {
  const Seal seal = sealOf(bytes);
  const std::string_view sealText(seal.data(), seal.size());
  switch (publishUnnamed(target, bytes, sealText)) {
    case Publish::done:
      return true;
    case Publish::failed:
      return false;
    case Publish::unsupported:
      return publishNamed(target, bytes, sealText);
  }
  return false;
}

IndexCache::Publish IndexCache::publishUnnamed(const std::filesystem::path& target,
                                               std::string_view bytes,
                                               std::string_view seal) const {
  // An unnamed file, written whole and then linked in under its name: readers see all of it
  // or nothing, a crash leaves nothing behind, and the directory is touched once instead of
  // twice (create, then rename), which matters when a first refresh stores thousands of
  // files. Linking fails when the name exists: the same file is then linked in under a
  // temporary name and renamed over the old one.
  const int fd = ::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return Publish::unsupported;
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  Publish result = Publish::unsupported;
  if (!writeAll(fd, bytes) || !writeAll(fd, seal)) {
    result = Publish::failed;
  } else if (::linkat(AT_FDCWD, self, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    result = Publish::done;
  } else if (errno == EEXIST) {
    // Locked before it has a name, until the rename takes the name away: a prune never
    // mistakes it for a temporary file that a killed store left behind. A kill between the
    // link and the rename leaves one; the next prune removes it.
    ::flock(fd, LOCK_EX | LOCK_NB);
    for (int attempt = 0; attempt < 8; ++attempt) {
      const std::string temporary = temporaryName(target);
      if (::linkat(AT_FDCWD, self, AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        result = renameOver(temporary.c_str(), target) ? Publish::done : Publish::failed;
        if (result == Publish::failed) ::unlink(temporary.c_str());
        break;
      }
      if (errno != EEXIST) break;
    }
  }
  ::close(fd);
  return result;
}

bool IndexCache::publishNamed(const std::filesystem::path& target, std::string_view bytes,
                              std::string_view seal) const {
  // Where unnamed files cannot be made: a temporary file, written, then renamed over the
  // target. It ends in ".tmp", not ".counts", so that a prune never takes it for a cache file;
  // mkostemps creates it with mode 0600, and a umask can only take bits away from that.
  std::string temporary = target.native() + ".XXXXXX.tmp";
  const int fd = ::mkostemps(temporary.data(), 4, O_CLOEXEC);
  if (fd < 0) return false;
  // Locked until the rename, through a second descriptor that outlives the close below (a
  // prune that takes the file in the moment before the lock only makes this store fail).
  ::flock(fd, LOCK_EX | LOCK_NB);
  const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  bool written = writeAll(fd, bytes) && writeAll(fd, seal);
  written = ::close(fd) == 0 && written;
  const bool renamed = written && renameOver(temporary.c_str(), target);
  if (!renamed) ::unlink(temporary.c_str());
  if (lock >= 0) ::close(lock);
  return renamed;
}

std::optional<std::unordered_set<uint64_t>> IndexCache::identities(bool* temporary) const {
  if (temporary != nullptr) *temporary = false;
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
      if (const auto identity = identityOfName(entry->d_name)) {
        result->insert(*identity);
      } else if (temporary != nullptr && isOwnTemporaryName(entry->d_name)) {
        *temporary = true;
      }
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
    std::vector<std::string> temporary;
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
      if (isOwnTemporaryName(entry->d_name)) temporary.emplace_back(entry->d_name);
    }
    if (!listed) {
      stale.clear();
      temporary.clear();
    }
    for (const std::string& name : stale) {
      // Not following links: a symbolic link is not a regular file and is left alone, as are
      // directories and special files.
      struct stat info {};
      if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
        ::unlinkat(fd, name.c_str(), 0);
      }
    }
    for (const std::string& name : temporary) removeIfAbandoned(fd, name.c_str());
  } catch (...) {  // only allocation failures reach here
  }
  ::closedir(listing);
}

}  // namespace brimwell

namespace brimwell {
namespace {

// Deletes the cache files and temporary files of the folder `path`, then the folder when that
// left it empty. A symbolic link is not followed.
void removeCacheFolder(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return;
  }
  try {
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
      if (identityOfName(entry->d_name) || isOwnTemporaryName(entry->d_name) ||
          entry->d_name == IndexCache::kSnapshotName) {
        names.emplace_back(entry->d_name);
      }
    }
    for (const std::string& name : names) {
      struct stat info {};
      if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
        ::unlinkat(fd, name.c_str(), 0);
      }
    }
  } catch (...) {  // only allocation failures reach here
  }
  ::closedir(listing);
  ::rmdir(path.c_str());  // fails, as it should, when anything else is left
}

}  // namespace

void IndexCache::removeEarlierFormats() const {
  try {
    std::filesystem::path directory = directory_;
    if (!directory.has_filename()) directory = directory.parent_path();  // a trailing separator
    if (directory.empty() || directory.filename() != folderName()) return;
    const std::filesystem::path parent = directory.parent_path();
    for (int version = 1; version < kFormatVersion; ++version) {
      removeCacheFolder(parent / folderName(version));
    }
  } catch (...) {  // only allocation failures reach here
  }
}

}  // namespace brimwell
