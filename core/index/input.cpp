// File identity from statx: device, inode and birth time.
#include "core/index/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>

#include "core/model/digest.h"

namespace brimwell {

// Makes an Input from one statx call on a directory entry. The path form passes AT_FDCWD, so a
// relative path starts at the working directory, and asks for no error reason. Provider, device,
// inode and birth time become a text whose digest is the id.
std::optional<Input> Input::of(const std::filesystem::path& path, Provider provider) {
  return of(AT_FDCWD, path.c_str(), path.native(), provider);
}

std::optional<Input> Input::of(int directoryFd, const char* name, std::string path,
                               Provider provider, int* error) {
  struct statx st {};
  if (statx(directoryFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
            STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME,
            &st) != 0) {
    if (error != nullptr) *error = errno;
    return std::nullopt;
  }
  if (!S_ISREG(st.stx_mode)) return std::nullopt;

  // The mask tells which fields were really filled in; without a birth time the id rests on
  // provider, device and inode.
  const bool hasBirth = (st.stx_mask & STATX_BTIME) != 0;
  const int64_t birthSeconds = hasBirth ? st.stx_btime.tv_sec : 0;
  const int64_t birthNanos = hasBirth ? st.stx_btime.tv_nsec : 0;
  // The device number goes into the identity text as a signed 32-bit value, the width
  // identities have always been computed with.
  const auto device = static_cast<int32_t>(makedev(st.stx_dev_major, st.stx_dev_minor));

  char text[128];
  // The numbers and separators take at most 65 characters, so a provider name of up to 62 fits
  // with the final NUL and `length` stays within the text.
  const int length =
      std::snprintf(text, sizeof text, "%s#%d#%llu#%lld#%lld", rawValue(provider).data(), device,
                    static_cast<unsigned long long>(st.stx_ino),
                    static_cast<long long>(birthSeconds), static_cast<long long>(birthNanos));
  Input input;
  input.url = std::move(path);
  input.provider = provider;
  input.id = digest(std::string_view(text, static_cast<size_t>(length)));
  input.size = static_cast<int64_t>(st.stx_size);
  input.modified = static_cast<double>(st.stx_mtime.tv_sec) + st.stx_mtime.tv_nsec * 1e-9;
  return input;
}

}  // namespace brimwell
