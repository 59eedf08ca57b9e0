// One discovered session file (or the status file), identified by its metadata.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/model/provider.h"

namespace brimwell {

struct Input {
  std::string url;  // the file's path (kept as plain text: it is built once per file)
  Provider provider = Provider::claude;
  uint64_t id = 0;      // file identity: survives moves and renames on the same volume
  int64_t size = 0;     // bytes when discovered
  double modified = 0;  // modification time when discovered, seconds since 1970

  // Reads the metadata of `path` without following a final symbolic link. Nothing when that
  // fails or the entry is not a regular file. The identity is the digest of
  // "<provider>#<device>#<inode>#<birth seconds>#<birth nanoseconds>" (0 and 0 where the
  // file system records no birth time); the path plays no part in it.
  static std::optional<Input> of(const std::filesystem::path& path, Provider provider);
  // The same for the entry `name` of the open directory `directoryFd`, which saves the
  // kernel a walk of the whole path; `path` is what the input records as its location.
  // When the metadata cannot be read, `error` (if given) receives the reason (an errno value);
  // it stays 0 for an entry that is simply not a regular file.
  static std::optional<Input> of(int directoryFd, const char* name, std::string path,
                                 Provider provider, int* error = nullptr);

  // A compressed Codex rollout ("*.jsonl.zst"): written once, read whole, never appended to.
  bool compressed() const { return url.ends_with(".jsonl.zst"); }

  friend bool operator==(const Input&, const Input&) = default;
};

}  // namespace brimwell
