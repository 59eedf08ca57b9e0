// Writes one generated file in full, with the modification time the tool would have left.
#include "bench/home/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace brimwell::bench {

void writeWholeFile(const std::filesystem::path& path, const std::string& data, int64_t mtimeMs) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, std::min<size_t>(left, 16 << 20));
    if (n <= 0) {
      std::perror(path.c_str());
      std::exit(1);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  const timespec times[2] = {{mtimeMs / 1000, (mtimeMs % 1000) * 1000000},
                             {mtimeMs / 1000, (mtimeMs % 1000) * 1000000}};
  // A home whose times came out wrong is not the home these arguments promise.
  if (::futimens(fd, times) != 0 || ::close(fd) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

}  // namespace brimwell::bench
