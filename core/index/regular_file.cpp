// Non-blocking, link-refusing opens and whole-file reads.
#include "core/index/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace brimwell {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor openRegularFile(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return FileDescriptor();
  }
  return file;
}

std::optional<std::string> readRegularFile(const std::filesystem::path& path) {
  const FileDescriptor file = openRegularFile(path);
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0) return std::nullopt;
  // One byte beyond the size seen, so that the usual read finds the end in the same buffer.
  std::string out(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t length = 0;
  for (;;) {
    if (length == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(file.get(), out.data() + length, out.size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    length += static_cast<std::size_t>(n);
  }
  out.resize(length);
  return out;
}

}  // namespace brimwell
