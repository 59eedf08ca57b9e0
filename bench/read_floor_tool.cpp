// Reads every session log under a home once, the fastest a reader could go: the floor for
// comparing a refresh against.
//
//   read_floor <home> [--threads N]
//
// Walks the three session roots the way the index discovers files (recursive, names starting
// with "." skipped with everything below them, symbolic links never followed, regular files
// ending in ".jsonl" only) and read()s each file from start to end in 1 MiB blocks. N threads
// take files from one shared list. Prints files, bytes, seconds and GB/s (10^9 bytes).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brimwell {
namespace {

constexpr size_t kBlock = 1 << 20;

struct Walk {
  std::vector<std::string> files;
  int64_t skipped = 0;  // roots under a link, directories that could not be opened
};

bool isSessionLog(std::string_view name) {
  return name.size() > 6 && name.substr(name.size() - 6) == ".jsonl";
}

void walkDirectory(const std::string& path, Walk& walk) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    ++walk.skipped;
    return;
  }
  std::vector<std::string> subdirectories;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    unsigned char type = e->d_type;
    std::string child = path + "/" + std::string(name);
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
    }
    if (type == DT_DIR) {
      subdirectories.push_back(std::move(child));
    } else if (type == DT_REG && isSessionLog(name)) {
      walk.files.push_back(std::move(child));
    }
  }
  ::closedir(dir);
  for (const auto& sub : subdirectories) walkDirectory(sub, walk);
}

Walk discover(const std::string& home) {
  Walk walk;
  for (const char* root : {"/.codex/sessions", "/.codex/archived_sessions", "/.claude/projects"}) {
    const std::string path = home + root;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;  // a missing root is no error
    char resolved[PATH_MAX];
    if (!S_ISDIR(st.st_mode) || ::realpath(path.c_str(), resolved) == nullptr || path != resolved) {
      ++walk.skipped;  // a root that is or lies under a link is not walked
      continue;
    }
    walkDirectory(path, walk);
  }
  return walk;
}

struct Totals {
  std::atomic<int64_t> bytes{0};
  std::atomic<int64_t> failed{0};
};

void readAll(const std::vector<std::string>& files, std::atomic<size_t>& next, Totals& totals) {
  std::unique_ptr<char[]> buffer(new (std::align_val_t(4096)) char[kBlock]);
  int64_t bytes = 0;
  for (size_t i = next++; i < files.size(); i = next++) {
    const int fd = ::open(files[i].c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      ++totals.failed;
      continue;
    }
    ssize_t n;
    while ((n = ::read(fd, buffer.get(), kBlock)) > 0) bytes += n;
    if (n < 0) ++totals.failed;
    ::close(fd);
  }
  totals.bytes += bytes;
}

int run(const std::string& home, int threads) {
  const auto start = std::chrono::steady_clock::now();
  const Walk walk = discover(home);
  const auto walked = std::chrono::steady_clock::now();
  std::atomic<size_t> next{0};
  Totals totals;
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back([&] { readAll(walk.files, next, totals); });
  readAll(walk.files, next, totals);
  for (auto& t : pool) t.join();
  const auto end = std::chrono::steady_clock::now();

  const double seconds = std::chrono::duration<double>(end - start).count();
  const double walkSeconds = std::chrono::duration<double>(walked - start).count();
  const auto bytes = totals.bytes.load();
  std::printf("files %zu bytes %lld seconds %.4f GB/s %.3f threads %d walk-seconds %.4f",
              walk.files.size(), static_cast<long long>(bytes), seconds,
              static_cast<double>(bytes) / seconds / 1e9, threads, walkSeconds);
  if (walk.skipped > 0 || totals.failed > 0)
    std::printf(" skipped %lld failed %lld", static_cast<long long>(walk.skipped),
                static_cast<long long>(totals.failed.load()));
  std::printf("\n");
  return 0;
}

}  // namespace
}  // namespace brimwell

int main(int argc, char** argv) {
  std::string home;
  int threads = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--threads" && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else if (home.empty() && !a.starts_with("--")) {
      home = argv[i];
    } else {
      home.clear();
      break;
    }
  }
  if (home.empty() || threads < 1) {
    std::fprintf(stderr, "usage: read_floor <home> [--threads N]\n");
    return 2;
  }
  // Absolute and normalised but with links kept, so that a root under a link is noticed.
  home = std::filesystem::absolute(home).lexically_normal().string();
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return brimwell::run(home, threads);
}
