// Opening and reading files that must be regular files: session logs, cache files, the
// status file.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace brimwell {

// An open file descriptor, closed when the object goes away.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Opens `path` for reading, without following a final symbolic link, not inherited by child
// processes and without blocking (a FIFO put in a file's place must not wait for a writer).
// Invalid unless the path names a regular file. `info`, when given, receives its status.
FileDescriptor openRegularFile(const std::filesystem::path& path, struct stat* info = nullptr);

// The whole content of the regular file at `path`, or nothing (not a regular file, or a
// read error).
std::optional<std::string> readRegularFile(const std::filesystem::path& path);

// The same into `out`, reusing its memory, followed by `padding` more bytes of no particular
// value (what a parser may read past the end); the length of the content, or nothing. One
// open, one status query, one read when the file does not grow meanwhile, one close.
std::optional<size_t> readRegularFile(const std::filesystem::path& path, std::string& out,
                                      size_t padding);

// Reads exactly `size` bytes at `offset` of the open file `fd` into `out`; false when the
// file ends before or a read fails.
bool readAt(int fd, void* out, size_t size, int64_t offset);

}  // namespace brimwell
