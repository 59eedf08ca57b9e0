// A directory walk on POSIX calls, spread over threads, so that every listing error is
// counted and the order of the result never depends on timing.
#include "core/index/discovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <variant>

#include "core/index/thread_pool.h"

namespace brimwell {
namespace {

struct Root {
  const char* path;
  Provider provider;
};

constexpr std::array<Root, 3> kRoots{{
    {".codex/sessions", Provider::codex},
    {".codex/archived_sessions", Provider::codex},
    {".claude/projects", Provider::claude},
}};

// "*.jsonl", and for Codex also "*.jsonl.zst": newer builds compress rollouts they no longer
// write to.
bool isSessionLog(std::string_view name, Provider provider) {
  const auto endsWith = [&](std::string_view ext) {
    return name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext;
  };
  return endsWith(".jsonl") || (provider == Provider::codex && endsWith(".jsonl.zst"));
}

std::filesystem::path resolved(const std::filesystem::path& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return {};
  return buffer;
}

// One directory of the tree: its session files and subdirectories, each in name order.
struct Folder {
  std::string path;
  Provider provider = Provider::claude;
  bool listed = false;     // false when the directory could not be opened or read to the end
  int64_t unexamined = 0;  // session files whose metadata could not be read
  std::vector<std::pair<std::string, std::variant<Input, std::unique_ptr<Folder>>>> entries;
};

// Lists one directory: session files get their metadata, subdirectories become folders that
// still need listing.
void list(Folder& folder, std::vector<Folder*>& pending) {
  const int fd = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return;
  }
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
    const std::string_view name = entry->d_name;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
      }
    }
    if (type == DT_DIR) {
      auto child = std::make_unique<Folder>();
      child->path = folder.path + '/' + std::string(name);
      child->provider = folder.provider;
      pending.push_back(child.get());
      folder.entries.emplace_back(std::string(name), std::move(child));
    } else if (type != DT_LNK && isSessionLog(name, folder.provider)) {
      int error = 0;
      if (auto input = Input::of(fd, entry->d_name, folder.path + '/' + std::string(name),
                                 folder.provider, &error)) {
        folder.entries.emplace_back(std::string(name), std::move(*input));
      } else if (error != 0 && error != ENOENT) {
        // A session file that is there but cannot be examined is not read either: the
        // refresh must not call itself complete, nor drop the file's state and cache.
        ++folder.unexamined;
      }
    }
    errno = 0;
  }
  folder.listed = errno == 0;
  closedir(dir);
  std::sort(folder.entries.begin(), folder.entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Lists every folder below the roots on this thread and up to `threads - 1` helpers. Running
// out of memory on any of them stops the walk on all, and throws std::bad_alloc here once
// every helper is done: an exception never leaves a helper, and none is left waiting.
void listAll(std::vector<Folder*> pending, unsigned threads, ThreadPool* pool) {
  std::mutex mutex;
  std::condition_variable wake;
  size_t busy = 0;
  bool outOfMemory = false;
  auto work = [&] {
    std::vector<Folder*> found;
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return outOfMemory || !pending.empty() || busy == 0; });
      if (outOfMemory || pending.empty()) return;
      Folder* folder = pending.back();
      pending.pop_back();
      ++busy;
      lock.unlock();
      bool listed = true;
      try {
        list(*folder, found);
      } catch (const std::bad_alloc&) {
        listed = false;
      }
      lock.lock();
      --busy;
      try {
        if (listed) pending.insert(pending.end(), found.begin(), found.end());
      } catch (const std::bad_alloc&) {
        listed = false;
      }
      outOfMemory = outOfMemory || !listed;
      found.clear();
      wake.notify_all();
    }
  };
  std::optional<ThreadPool> own;
  if (pool == nullptr && threads > 1) pool = &own.emplace(threads - 1);
  if (pool == nullptr) {
    work();
  } else {
    ThreadPool::Batch helpers(*pool);
    for (unsigned i = 1; i < threads; ++i) {
      // Fewer helpers than asked for: the walk still completes on this thread.
      if (!helpers.start(work)) break;
    }
    work();
    helpers.wait();
  }
  if (outOfMemory) throw std::bad_alloc();
}

// Appends the files of `folder` and its subfolders, depth first in name order.
void collect(Folder& folder, Discovery& out) {
  if (!folder.listed) ++out.skipped;
  out.skipped += folder.unexamined;
  for (auto& [name, entry] : folder.entries) {
    if (auto* input = std::get_if<Input>(&entry)) {
      out.inputs.push_back(std::move(*input));
    } else {
      collect(*std::get<std::unique_ptr<Folder>>(entry), out);
    }
  }
}

}  // namespace

Discovery discover(const std::filesystem::path& home, unsigned threads, ThreadPool* pool) {
  Discovery result;
  // The home itself may be reached through a link (a mounted or moved home folder); only
  // links inside it disqualify a root.
  const std::filesystem::path realHome = resolved(home);
  std::vector<std::unique_ptr<Folder>> roots;
  for (const Root& root : kRoots) {
    const std::filesystem::path path = home / root.path;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) continue;
    if (realHome.empty() || resolved(path) != realHome / root.path) {
      ++result.skipped;
      continue;
    }
    auto folder = std::make_unique<Folder>();
    folder->path = path.native();
    folder->provider = root.provider;
    roots.push_back(std::move(folder));
  }
  std::vector<Folder*> pending;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) pending.push_back(it->get());
  listAll(std::move(pending), std::max(1u, threads), pool);
  for (auto& root : roots) collect(*root, result);
  return result;
}

}  // namespace brimwell
