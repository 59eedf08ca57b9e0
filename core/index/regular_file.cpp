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

FileDescriptor openRegularFile(const std::filesystem::path& path, struct stat* info) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat own {};
  if (info == nullptr) info = &own;
  if (!file.valid() || ::fstat(file.get(), info) != 0 || !S_ISREG(info->st_mode)) {
    return FileDescriptor();
  }
  return file;
}

std::optional<std::string> readRegularFile(const std::filesystem::path& path) {
  std::string out;
  const std::optional<size_t> length = readRegularFile(path, out, 0);
  if (!length) return std::nullopt;
  out.resize(*length);
  return out;
}

std::optional<size_t> readRegularFile(const std::filesystem::path& path, std::string& out,
                                      size_t padding) {
  struct stat info {};
  const FileDescriptor file = openRegularFile(path, &info);
  if (!file.valid()) return std::nullopt;
  // One byte beyond the size seen: a read that stops short of filling the room has met the
  // end of the file, which spares a last read that returns nothing.
  size_t room = static_cast<std::size_t>(info.st_size) + 1;
  std::size_t length = 0;
  for (;;) {
    if (out.size() < room + padding) out.resize(room + padding);
    const ssize_t n = ::read(file.get(), out.data() + length, room - length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    length += static_cast<std::size_t>(n);
    if (length < room) break;
    room *= 2;  // the file grew meanwhile
  }
  return length;
}

bool readAt(int fd, void* out, size_t size, int64_t offset) {
  auto* at = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t n = ::pread(fd, at, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace brimwell
