// The usage index: finds the session files, reads what is new, returns a Snapshot.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/index/claude_plan_source.h"
#include "core/index/indexed_file.h"
#include "core/index/line_budget.h"
#include "core/index/shared_event_list.h"
#include "core/index/snapshot.h"

namespace brimwell {

class IndexCache;
class SessionFileReader;
class SessionTree;
class CacheWriter;
class ThreadPool;

class UsageIndex {
 public:
  // Receives the fraction (0...1) of the discovered bytes processed so far.
  using Progress = std::function<void(double)>;

  // Stores the locations only; touches no file and starts no thread. Without `cache` nothing
  // is persisted. `threads` bounds how many files are read at once (0: one per core).
  // `lineBudget` bounds the bytes of the long lines held whole at once over all of them
  // (LineBudget); a line longer than that counts in `invalid`.
  UsageIndex(std::filesystem::path home, std::optional<std::filesystem::path> cache,
             unsigned threads = 0, size_t lineBudget = LineBudget::defaultCapacity());
  // Joins the threads the refreshes started.
  ~UsageIndex();
  UsageIndex(const UsageIndex&) = delete;
  UsageIndex& operator=(const UsageIndex&) = delete;

  // Brings the index up to date with the files under the home and returns the result.
  // `rebuild` forgets every per-file state and reads everything again. Blocks the caller;
  // safe from any thread (calls are serialised). Never fails: unreadable roots and files,
  // and files too big for the memory there is, show in `skipped`, undecodable lines in
  // `invalid`. Running out of memory anywhere else ends the refresh: the snapshot then says
  // where in `outOfMemory` and holds nothing more, and the index starts the next refresh
  // afresh from the cache, as after a restart. `progress` runs on the calling thread under the
  // index's lock, at most once per 3% of the bytes; it must not call back into the index. The
  // threads a refresh uses are kept for the next one: a refresh of an unchanged home starts none.
  Snapshot refresh(bool rebuild, const Progress& progress = {});
  // The same, told which paths under the session folders changed since the last refresh
  // (files written, created or removed; folders created, removed or moved), as a watch of
  // those folders reports them: only those are examined again, the rest of the home is taken
  // as the last refresh found it. The result is the one refresh(false) would give as long as
  // nothing else changed. Walks the whole home after all when the index holds no walk to build
  // on or a path lies outside the walked folders.
  Snapshot refreshChanged(const std::vector<std::string>& changed, const Progress& progress = {});

 private:
  struct Job;
  struct Pass;
  struct Reading;

  Snapshot run(bool rebuild, const std::vector<std::string>* changed, const Progress& progress);

  // The steps of a refresh, in the order refresh() takes them.
  void discoverFiles(Pass& pass, const std::vector<std::string>* changed);
  void planReads(Pass& pass);
  void listCache(Pass& pass) const;
  void readInParallel(Pass& pass, Reading& reading);
  void foldInDiscoveryOrder(Pass& pass, const Progress& progress);
  void dropVanishedAndPrune(Pass& pass);
  void reconcile(Pass& pass);
  // The two ways of reconciling: the new events join the list (false, changing nothing, when
  // a key repeats), or the list is built again from every state.
  bool appendNewEvents(Pass& pass);
  void recombine(Pass& pass);
  // Stores the states told refreshes left for a whole refresh to store (planReads).
  void storeDeferred(Pass& pass);
  Snapshot attachPlans(Pass& pass);
  // The snapshot of the whole index a first pass starts from when the cache has one
  // (IndexCache::loadSnapshot, read beside discovery): taken as the index's state.
  void adoptSnapshot(Pass& pass);
  // Writes the snapshot once the index has moved far enough from the one on disk.
  void storeSnapshot(Pass& pass);
  // After running out of memory: forgets every state, so that no half-done pass is built on.
  Snapshot endOutOfMemory();

  // One file's turn, on a reader thread.
  void readFile(Job& job, SessionFileReader& reader, CacheWriter* writer) const;

  std::mutex lock_;
  std::filesystem::path home_;
  std::unique_ptr<IndexCache> cache_;
  unsigned threads_;
  LineBudget lineBudget_;                            // shared by the reader threads
  std::unordered_map<uint64_t, IndexedFile> files_;  // their events are in `events_`
  SharedEventList events_;
  std::unique_ptr<SessionTree> tree_;  // what the last refresh found, for the next to build on
  uint64_t revision_ = 0;
  // How far the index has moved from the snapshot on disk, as far as this index knows it: the
  // bytes read since and a share for each file loaded or dropped; the largest value when it
  // knows of none.
  int64_t snapshotDrift_ = INT64_MAX;
  uint64_t origin_ = 0;  // the revision whose list the current one only appended to
  bool hasScanned_ = false;
  ClaudePlanSource claudePlan_;
  std::unique_ptr<ThreadPool> pool_;  // made by the first refresh, its threads as needed
  RefreshStage stage_ = RefreshStage::discovery;  // of the refresh under way
};

}  // namespace brimwell
