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
#include <unordered_map>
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

// A session file that is there but whose metadata could not be read.
struct Unexamined {};

// One directory of the tree: its session files and subdirectories, each in name order. The
// files' inputs leave their paths out (the folder's path and the name make them): a tree of
// tens of thousands of files is kept between refreshes.
struct Folder {
  using Entry = std::variant<Unexamined, Input, std::unique_ptr<Folder>>;

  std::string path;
  Provider provider = Provider::claude;
  bool listed = false;  // false when the directory could not be opened or read to the end
  std::vector<std::pair<std::string, Entry>> entries;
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
      if (auto input = Input::of(fd, entry->d_name, {}, folder.provider, &error)) {
        folder.entries.emplace_back(std::string(name), std::move(*input));
      } else if (error != 0 && error != ENOENT) {
        // A session file that is there but cannot be examined is not read either: the
        // refresh must not call itself complete, nor drop the file's state and cache.
        folder.entries.emplace_back(std::string(name), Unexamined{});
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
void collect(const Folder& folder, Discovery& out) {
  if (!folder.listed) ++out.skipped;
  for (const auto& [name, entry] : folder.entries) {
    if (std::holds_alternative<Unexamined>(entry)) {
      ++out.skipped;
    } else if (const auto* input = std::get_if<Input>(&entry)) {
      out.inputs.push_back(*input);
      out.inputs.back().url = folder.path + '/' + name;
    } else {
      collect(*std::get<std::unique_ptr<Folder>>(entry), out);
    }
  }
}

}  // namespace

struct SessionTree::Impl {
  int64_t rootsSkipped = 0;  // roots that are, or lie under, a symbolic link
  std::vector<std::unique_ptr<Folder>> roots;
  std::unordered_map<std::string, Folder*> folders;  // every folder held, by its path

  void hold(Folder& folder) {
    folders[folder.path] = &folder;
    for (auto& [name, entry] : folder.entries) {
      if (auto* child = std::get_if<std::unique_ptr<Folder>>(&entry)) hold(**child);
    }
  }
  void letGo(const Folder& folder) {
    folders.erase(folder.path);
    for (const auto& [name, entry] : folder.entries) {
      if (const auto* child = std::get_if<std::unique_ptr<Folder>>(&entry)) letGo(**child);
    }
  }
  // Puts `entry` under `name` in `folder` (nothing: takes it out), keeping name order.
  void place(Folder& folder, const std::string& name, std::optional<Folder::Entry> entry) {
    auto& entries = folder.entries;
    const auto at =
        std::lower_bound(entries.begin(), entries.end(), name,
                         [](const auto& e, const std::string& n) { return e.first < n; });
    const bool held = at != entries.end() && at->first == name;
    if (held) {
      if (const auto* child = std::get_if<std::unique_ptr<Folder>>(&at->second)) letGo(**child);
    }
    if (!entry) {
      if (held) entries.erase(at);
      return;
    }
    if (held) {
      at->second = std::move(*entry);
    } else {
      entries.emplace(at, name, std::move(*entry));
    }
  }
  // Examines `name` in `parent` as list() would; a folder is listed anew with all below it.
  // Returns the folder listed, if it is one.
  Folder* examine(Folder& parent, const std::string& name);
};

Folder* SessionTree::Impl::examine(Folder& parent, const std::string& name) {
  const int fd = open(parent.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // The folder itself can no longer be listed: as a walk would find it, all of it again.
    Folder* grand = nullptr;
    const size_t slash = parent.path.rfind('/');
    if (const auto it = folders.find(parent.path.substr(0, slash)); it != folders.end()) {
      grand = it->second;
    }
    if (grand == nullptr) {
      // A root: listed anew in place.
      auto fresh = std::make_unique<Folder>();
      fresh->path = parent.path;
      fresh->provider = parent.provider;
      listAll({fresh.get()}, 1, nullptr);
      letGo(parent);
      parent = std::move(*fresh);
      hold(parent);
      return &parent;
    }
    return examine(*grand, parent.path.substr(slash + 1));
  }
  struct stat st {};
  std::optional<Folder::Entry> entry;
  Folder* listed = nullptr;
  if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) {
      auto child = std::make_unique<Folder>();
      child->path = parent.path + '/' + name;
      child->provider = parent.provider;
      listAll({child.get()}, 1, nullptr);
      listed = child.get();
      entry = std::move(child);
    } else if (!S_ISLNK(st.st_mode) && isSessionLog(name, parent.provider)) {
      int error = 0;
      if (auto input = Input::of(fd, name.c_str(), {}, parent.provider, &error)) {
        entry = std::move(*input);
      } else if (error != 0 && error != ENOENT) {
        entry = Unexamined{};
      }
    }
  } else if (errno != ENOENT && errno != ENOTDIR && isSessionLog(name, parent.provider)) {
    entry = Unexamined{};
  }
  close(fd);
  place(parent, name, std::move(entry));
  if (listed != nullptr) hold(*listed);
  return listed;
}

SessionTree::SessionTree(const std::filesystem::path& home, unsigned threads, ThreadPool* pool)
    : impl_(std::make_unique<Impl>()) {
  // The home itself may be reached through a link (a mounted or moved home folder); only
  // links inside it disqualify a root.
  const std::filesystem::path realHome = resolved(home);
  for (const Root& root : kRoots) {
    const std::filesystem::path path = home / root.path;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) continue;
    if (realHome.empty() || resolved(path) != realHome / root.path) {
      ++impl_->rootsSkipped;
      continue;
    }
    auto folder = std::make_unique<Folder>();
    folder->path = path.lexically_normal().native();
    folder->provider = root.provider;
    impl_->roots.push_back(std::move(folder));
  }
  std::vector<Folder*> pending;
  for (auto it = impl_->roots.rbegin(); it != impl_->roots.rend(); ++it)
    pending.push_back(it->get());
  listAll(std::move(pending), std::max(1u, threads), pool);
  for (auto& root : impl_->roots) impl_->hold(*root);
}

SessionTree::~SessionTree() = default;
SessionTree::SessionTree(SessionTree&&) noexcept = default;
SessionTree& SessionTree::operator=(SessionTree&&) noexcept = default;

bool SessionTree::update(const std::vector<std::string>& paths) {
  // Shorter paths first: a folder listed anew holds whatever was named below it.
  std::vector<std::string> order(paths);
  std::sort(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  std::vector<std::string> listedAnew;
  const auto below = [](const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
  };
  for (const std::string& named : order) {
    std::string path = std::filesystem::path(named).lexically_normal().native();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (std::any_of(listedAnew.begin(), listedAnew.end(), [&](const std::string& folder) {
          return path == folder || below(path, folder);
        })) {
      continue;
    }
    // The nearest folder held above it; the path then stands for its entry there.
    Folder* parent = nullptr;
    std::string child = path;
    while (parent == nullptr) {
      const size_t slash = child.rfind('/');
      if (slash == std::string::npos || slash == 0) return false;
      const std::string up = child.substr(0, slash);
      if (const auto it = impl_->folders.find(up); it != impl_->folders.end()) {
        parent = it->second;
      } else {
        child = up;
      }
    }
    const std::string name = child.substr(parent->path.size() + 1);
    if (name.front() == '.') continue;  // hidden: never held
    if (Folder* listed = impl_->examine(*parent, name)) listedAnew.push_back(listed->path);
  }
  return true;
}

Discovery SessionTree::discovery() const {
  Discovery result;
  result.skipped = impl_->rootsSkipped;
  for (const auto& root : impl_->roots) collect(*root, result);
  return result;
}

Discovery discover(const std::filesystem::path& home, unsigned threads, ThreadPool* pool) {
  return SessionTree(home, threads, pool).discovery();
}

}  // namespace brimwell
