// The on-disk index cache: one JSON file of reader state per session file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/index/index_snapshot.h"
#include "core/model/provider.h"
#include "core/readers/file_state.h"

namespace brimwell {

// A directory holding, for each session file, its FileState in a file named by the session
// file's identity in lower-case hexadecimal followed by ".counts": the state's JSON form
// (cache_codec.h), then a line feed and the XXH3 64-bit digest of the JSON bytes in 16
// lower-case hexadecimal digits, so that a file changed by anything but a store is never
// taken for a state. The cache only saves work:
// no operation throws or says why it failed, and every failure means the session file is read
// again from its start. Operations are not synchronised with each other; the index calls them
// under its lock. Two processes sharing a directory stay consistent through the atomic store.
// An empty path names no directory: every operation on it fails, none touches the working
// directory.
class IndexCache {
 public:
  // The version of the cache's format. The application keeps the cache in a folder named after
  // it (folderName), so that a program that writes another format never reads these files.
  // 3: each file ends in the digest of its JSON.
  static constexpr int kFormatVersion = 3;
  // "index-v<version>".
  static std::string folderName(int version = kFormatVersion);

  explicit IndexCache(std::filesystem::path directory);

  const std::filesystem::path& directory() const { return directory_; }

  // Creates the directory and every missing parent. Each directory created here gets mode 0700
  // exactly, whatever the umask; existing ones are left as they are. True when the directory
  // exists afterwards.
  bool createDirectory() const;

  // "<identity in lower-case hex, no leading zeros>.counts": 0 gives "0.counts", 255
  // "ff.counts".
  static std::string fileName(uint64_t identity);
  // The cache file of a session file: the directory plus fileName(identity).
  std::filesystem::path fileFor(uint64_t identity) const;

  // The state cached for the session file `identity` of `provider`, or nothing when the cache
  // file is missing, not a regular file (a symbolic link is not followed), unreadable, does
  // not match its digest, is not a complete and well-typed state, or fails
  // FileState::isValid(provider). The file's bytes and
  // the parse are released before returning.
  std::optional<FileState> load(uint64_t identity, Provider provider) const;

  // Writes `state` as the cache file of `identity`, atomically: a reader sees the old content
  // or the new, never a part. The new file has mode 0600. False, with the previous file (if
  // any) untouched and no temporary file left, when the state cannot be encoded (a non-finite
  // double) or the write fails. No fsync: a file torn by a crash fails to load and is rebuilt.
  // A store killed while it replaces a file leaves a temporary file, which prune() removes.
  bool store(uint64_t identity, const FileState& state) const;
  // The second half of `store`: puts already encoded bytes in place with their digest,
  // atomically. Safe to call from several threads for different identities.
  bool write(uint64_t identity, std::string_view bytes) const;

  // The snapshot of the whole index (index_snapshot.h), in the file kSnapshotName: stored
  // atomically and sealed with its digest like a cache file, and like one only ever a saving.
  // Nothing when it is missing, not a regular file, unreadable, does not match its digest or
  // does not decode. Its records are read straight into the list, whose memory is made
  // present at once (makePresent): a new process pays for every page it touches first.
  static constexpr std::string_view kSnapshotName = "events.snapshot";
  std::optional<IndexSnapshot> loadSnapshot() const;
  bool storeSnapshot(std::string_view bytes) const;

  // The JSON part of a cache file's bytes, or nothing when they do not end in its digest.
  static std::optional<std::string_view> unsealed(std::string_view content);

  // The identities that have a cache file (any entry named "<hex>.counts"), or nothing when
  // the directory cannot be listed. Lets a refresh skip loads that cannot succeed.
  // `temporary`, when given, tells whether the listing held a temporary file that prune()
  // would remove.
  std::optional<std::unordered_set<uint64_t>> identities(bool* temporary = nullptr) const;

  // Deletes every regular file directly in the directory whose name is "<hex>.counts" for an
  // identity not in `keep`. Names with another extension, names whose stem is empty or not a
  // 64-bit hexadecimal number (digits, a-f, A-F, an optional leading '+'), directories and
  // symbolic links are never touched. Also deletes the temporary files that stores killed
  // half-way left behind: regular files named exactly as write() names them,
  // "<fileName(identity)>.<six letters or digits>.tmp" (or the same after kSnapshotName),
  // that no store holds locked. Does
  // nothing when the directory cannot be listed; a failed deletion is ignored.
  void prune(const std::unordered_set<uint64_t>& keep) const;
  // When the directory is named folderName(), deletes the folders of the earlier formats beside
  // it: their cache files, snapshots and temporary files, then the folder itself when nothing else
  // is in it. Anything else is left alone, and so is a symbolic link. Ignores every failure.
  void removeEarlierFormats() const;

 private:
  enum class Publish { done, failed, unsupported };
  // Writes a cache file through an unnamed temporary file, linked in under its name or, when
  // the name exists, under a temporary name that is renamed over it. `unsupported` when the
  // file system cannot make or link unnamed files.
  // Puts `bytes` with their seal at `target`, atomically, as write() does.
  bool publish(const std::filesystem::path& target, std::string_view bytes) const;
  Publish publishUnnamed(const std::filesystem::path& target, std::string_view bytes,
                         std::string_view seal) const;
  // The same through a named temporary file, for file systems without unnamed files.
  bool publishNamed(const std::filesystem::path& target, std::string_view bytes,
                    std::string_view seal) const;

  std::filesystem::path directory_;
};

}  // namespace brimwell
