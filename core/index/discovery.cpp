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
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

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

}  // namespace

// The tree's own records live in a named namespace: SessionTree::Impl holds them, and a class
// with external linkage may not hold a member of a file-local type.
namespace session_tree {

// One session file of a folder, 32 bytes: its name lies in the folder's `names`, its path is
// the folder's path and the name. A tree of tens of thousands of files is kept between
// refreshes, so a file costs no allocation of its own.
struct File {
  uint32_t nameAt = 0;
  uint32_t nameSize = 0;
  bool examined = false;  // false: there, but its metadata could not be read
  uint64_t id = 0;
  int64_t size = 0;
  double modified = 0;
};

// One directory of the tree: its session files and subdirectories, each in name order.
struct Folder {
  std::string name;  // a root's: its whole path
  Folder* parent = nullptr;
  Provider provider = Provider::claude;
  bool listed = false;  // false when the directory could not be opened or read to the end
  std::string names;    // the files' names, one after another
  std::vector<File> files;
  std::vector<std::unique_ptr<Folder>> folders;

  std::string path() const { return parent == nullptr ? name : parent->path() + '/' + name; }
  std::string_view nameOf(const File& file) const {
    return std::string_view(names).substr(file.nameAt, file.nameSize);
  }
  std::vector<File>::iterator fileAt(std::string_view wanted) {
    return std::lower_bound(files.begin(), files.end(), wanted,
                            [&](const File& f, std::string_view n) { return nameOf(f) < n; });
  }
  std::vector<std::unique_ptr<Folder>>::iterator folderAt(std::string_view wanted) {
    return std::lower_bound(
        folders.begin(), folders.end(), wanted,
        [](const std::unique_ptr<Folder>& f, std::string_view n) { return f->name < n; });
  }
  Folder* folder(std::string_view wanted) {
    const auto at = folderAt(wanted);
    return at != folders.end() && (*at)->name == wanted ? at->get() : nullptr;
  }
  Folder& addFolder(std::string_view childName) {
    auto child = std::make_unique<Folder>();
    child->name = childName;
    child->parent = this;
    child->provider = provider;
    return *folders.emplace_back(std::move(child));
  }
  // Appends a file (nothing: one that could not be examined), out of name order.
  File& addFile(std::string_view fileName, const Input* input) {
    File file;
    file.nameAt = static_cast<uint32_t>(names.size());
    file.nameSize = static_cast<uint32_t>(fileName.size());
    names += fileName;
    if (input != nullptr) {
      file.examined = true;
      file.id = input->id;
      file.size = input->size;
      file.modified = input->modified;
    }
    return files.emplace_back(file);
  }
  // After a listing: name order, and no spare capacity kept between refreshes.
  void settle() {
    std::sort(files.begin(), files.end(),
              [&](const File& a, const File& b) { return nameOf(a) < nameOf(b); });
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return a->name < b->name; });
    names.shrink_to_fit();
    files.shrink_to_fit();
    folders.shrink_to_fit();
  }
  // Takes out whatever is held under `wanted`.
  void remove(std::string_view wanted) {
    if (const auto at = folderAt(wanted); at != folders.end() && (*at)->name == wanted) {
      folders.erase(at);
      return;
    }
    const auto at = fileAt(wanted);
    if (at == files.end() || nameOf(*at) != wanted) return;
    files.erase(at);
    // The names without the one gone: deletions are rare, folders small.
    std::string kept;
    kept.reserve(names.size() - wanted.size());
    for (File& file : files) {
      const std::string_view n = nameOf(file);
      file.nameAt = static_cast<uint32_t>(kept.size());
      kept += n;
    }
    names = std::move(kept);
  }
  // Holds `input` under `wanted` (nothing: a file that could not be examined), in name order.
  void put(std::string_view wanted, const Input* input) {
    if (folder(wanted) != nullptr) remove(wanted);
    auto at = fileAt(wanted);
    if (at == files.end() || nameOf(*at) != wanted) {
      const auto index = at - files.begin();
      addFile(wanted, nullptr);
      std::rotate(files.begin() + index, files.end() - 1, files.end());
      at = files.begin() + index;
    }
    *at = File{at->nameAt, at->nameSize};
    if (input != nullptr) {
      at->examined = true;
      at->id = input->id;
      at->size = input->size;
      at->modified = input->modified;
    }
  }
};

}  // namespace session_tree

namespace {

using session_tree::File;
using session_tree::Folder;

// Lists one directory: session files get their metadata, subdirectories become folders that
// still need listing.
void list(Folder& folder, std::vector<Folder*>& pending) {
  const std::string path = folder.path();
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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
      pending.push_back(&folder.addFolder(name));
    } else if (type != DT_LNK && isSessionLog(name, folder.provider)) {
      int error = 0;
      if (auto input = Input::of(fd, entry->d_name, {}, folder.provider, &error)) {
        folder.addFile(name, &*input);
      } else if (error != 0 && error != ENOENT) {
        // A session file that is there but cannot be examined is not read either: the
        // refresh must not call itself complete, nor drop the file's state and cache.
        folder.addFile(name, nullptr);
      }
    }
    errno = 0;
  }
  folder.listed = errno == 0;
  closedir(dir);
  folder.settle();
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

// Appends the files of `folder` (at `path`) and its subfolders, depth first in name order.
void collect(const Folder& folder, const std::string& path, Discovery& out) {
  if (!folder.listed) ++out.skipped;
  auto file = folder.files.begin();
  auto sub = folder.folders.begin();
  while (file != folder.files.end() || sub != folder.folders.end()) {
    if (sub == folder.folders.end() ||
        (file != folder.files.end() && folder.nameOf(*file) < (*sub)->name)) {
      if (file->examined) {
        std::string url = path;
        url += '/';
        url += folder.nameOf(*file);
        out.inputs.push_back(
            Input{std::move(url), folder.provider, file->id, file->size, file->modified});
      } else {
        ++out.skipped;
      }
      ++file;
    } else {
      collect(**sub, path + '/' + (*sub)->name, out);
      ++sub;
    }
  }
}

}  // namespace

struct SessionTree::Impl {
  int64_t rootsSkipped = 0;  // roots that are, or lie under, a symbolic link
  std::vector<std::unique_ptr<Folder>> roots;

  // Examines `name` in `parent` as list() would; a folder is listed anew with all below it.
  // Returns the folder listed, if it is one.
  Folder* examine(Folder& parent, const std::string& name);
};

Folder* SessionTree::Impl::examine(Folder& parent, const std::string& name) {
  const int fd = open(parent.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // The folder itself can no longer be listed: as a walk would find it, all of it again.
    if (parent.parent != nullptr) return examine(*parent.parent, std::string(parent.name));
    // A root: listed anew in place.
    Folder fresh;
    fresh.name = parent.name;
    fresh.provider = parent.provider;
    listAll({&fresh}, 1, nullptr);
    parent = std::move(fresh);
    for (auto& child : parent.folders) child->parent = &parent;
    return &parent;
  }
  struct stat st {};
  Folder* listed = nullptr;
  if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) {
      auto child = std::make_unique<Folder>();
      child->name = name;
      child->parent = &parent;
      child->provider = parent.provider;
      listAll({child.get()}, 1, nullptr);
      parent.remove(name);
      listed = parent.folders.insert(parent.folderAt(name), std::move(child))->get();
    } else if (!S_ISLNK(st.st_mode) && isSessionLog(name, parent.provider)) {
      int error = 0;
      if (auto input = Input::of(fd, name.c_str(), {}, parent.provider, &error)) {
        parent.put(name, &*input);
      } else if (error != 0 && error != ENOENT) {
        parent.put(name, nullptr);
      } else {
        parent.remove(name);
      }
    } else {
      parent.remove(name);
    }
  } else if (errno != ENOENT && errno != ENOTDIR && isSessionLog(name, parent.provider)) {
    parent.put(name, nullptr);
  } else {
    parent.remove(name);
  }
  close(fd);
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
    folder->name = path.lexically_normal().native();
    folder->provider = root.provider;
    impl_->roots.push_back(std::move(folder));
  }
  std::vector<Folder*> pending;
  for (auto it = impl_->roots.rbegin(); it != impl_->roots.rend(); ++it)
    pending.push_back(it->get());
  listAll(std::move(pending), std::max(1u, threads), pool);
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
    const auto root = std::find_if(impl_->roots.begin(), impl_->roots.end(),
                                   [&](const auto& r) { return below(path, r->name); });
    if (root == impl_->roots.end()) return false;
    Folder* parent = root->get();
    std::string_view rest = std::string_view(path).substr(parent->name.size() + 1);
    for (size_t slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
      Folder* child = parent->folder(rest.substr(0, slash));
      if (child == nullptr) break;
      parent = child;
      rest.remove_prefix(slash + 1);
    }
    const std::string name(rest.substr(0, rest.find('/')));
    if (name.empty() || name.front() == '.') continue;  // hidden: never held
    if (Folder* listed = impl_->examine(*parent, name)) listedAnew.push_back(listed->path());
  }
  return true;
}

Discovery SessionTree::discovery() const {
  Discovery result;
  result.skipped = impl_->rootsSkipped;
  for (const auto& root : impl_->roots) collect(*root, root->name, result);
  return result;
}

Discovery discover(const std::filesystem::path& home, unsigned threads, ThreadPool* pool) {
  return SessionTree(home, threads, pool).discovery();
}

}  // namespace brimwell
