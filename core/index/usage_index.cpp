// The refresh: discovery, per-file reads (in parallel), cache, reconciliation and plans.
#include "core/index/usage_index.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>
#include <unordered_set>

#include "core/index/cache_codec.h"
#include "core/index/cache_writer.h"
#include "core/index/combine_events.h"
#include "core/index/discovery.h"
#include "core/index/index_cache.h"
#include "core/index/index_snapshot.h"
#include "core/index/reconcile.h"
#include "core/index/session_file_reader.h"
#include "core/index/thread_pool.h"

namespace brimwell {

// One session file's turn in a refresh. Readers fill in the results; the refreshing thread
// folds them into the index in discovery order, so the outcome never depends on which
// reader finished first.
struct UsageIndex::Job {
  const Input* input = nullptr;
  const IndexedFile* known = nullptr;  // the in-memory state at the start of the turn
  bool loadFromCache = false;          // look for a cached state first
  bool storeToCache = false;           // write the state after a read

  enum class Outcome { unchanged, read, failed };
  Outcome outcome = Outcome::unchanged;
  // Held aside: a warm start plans tens of thousands of jobs, most of which never hold both.
  std::unique_ptr<FileState> loaded;  // a valid state found in the cache
  std::unique_ptr<FileState> state;   // the state after a successful read
  bool deferStore = false;            // a read on by a few bytes: the cache gets it later
  int64_t startOffset = 0;            // where the read began
  bool continued = false;             // the read went on from the state it started from
  bool recombines = false;            // the combined list must be built again from all states
  size_t newFrom = 0;                 // events of the new state from here on are new
  std::atomic<bool> done{false};
};

// What one refresh carries from step to step.
struct UsageIndex::Pass {
  // The first refresh of the index, or one asked to rebuild (which has dropped every state
  // before the pass begins).
  bool firstPass = false;
  // Every file's events are folded into a new combined list: a first pass that found no
  // snapshot to start from.
  bool foldsEveryFile = false;
  bool forgotEverything = false;        // asked to rebuild
  std::optional<IndexSnapshot> stored;  // the snapshot on disk, as a first pass found it
  bool adopted = false;                 // the pass started from it
  bool told = false;                    // examines only the paths it was told changed

  Discovery discovery;
  double totalBytes = 1;
  std::unordered_set<uint64_t> seen;       // identities found
  std::vector<std::unique_ptr<Job>> jobs;  // one per identity, in discovery order
  std::vector<Job*> reads;                 // the jobs with a file to open, largest first
  std::atomic<size_t> nextRead{0};         // the next of `reads` for a reader to take
  // The cache directory as listed before reading, when it was, and whether it held a
  // temporary file; and whether it is listed after discovery, if at all.
  std::optional<std::unordered_set<uint64_t>> cached;
  bool cachedTemporary = false;
  bool listLater = false;

  // The list must be built again from every state; else `appended` joins it.
  bool recombine = false;
  std::vector<Event> appended;  // events new to their files
  // The files read on, and which of `appended` are theirs: from `first`, `count` of them.
  struct ReadOn {
    IndexedFile* file;
    size_t first;
    size_t count;
  };
  std::vector<ReadOn> readOn;
  std::optional<Plan> codexPlan;  // the newest plan of any Codex file
  int64_t drift = 0;              // how far this pass moved the index (snapshotDrift_)
  size_t placed = 0;              // events of the files this pass placed in the list
  Snapshot snapshot;
};

// The reading of one pass: the readers and the cache writers they hand states to. Going away
// waits for the readers, then for the writers: every cache file is in place afterwards.
struct UsageIndex::Reading {
  // When the fold is abandoned (out of memory), the readers take no further file.
  ~Reading() {
    if (pass != nullptr) pass->nextRead = pass->reads.size();
  }

  Pass* pass = nullptr;
  std::optional<CacheWriter> writer;
  std::optional<ThreadPool::Batch> readers;  // after the writer, so that it goes first
};

namespace {

// Every event of a refreshed file is in the list once the pass has placed it (no more than
// this many events can be).
static_assert(sizeof(uint32_t) == 4);

// A refresh that placed at least this many events freed the full states they came in (and
// the buffers they were read or decoded with) on the reader threads.
constexpr size_t kManyEvents = 16384;

// A refresh told which files changed stores a file that grew by fewer bytes than this, over
// the refreshes since it was last stored, only at the next whole refresh.
constexpr int64_t kDeferredStoreBytes = 1 << 20;

// Files one task takes at a time when work on every file is spread over threads.
constexpr size_t kFilesPerTask = 32;

// The snapshot is written again once the index has read this many bytes past it, a file
// loaded or dropped counting as kFileDrift: reading on from an older snapshot costs about
// as much, and a bar that runs `status` every minute while a tool writes its logs rewrites
// ten megabytes seldom, not on every run.
constexpr int64_t kSnapshotDrift = int64_t(4) << 20;
constexpr int64_t kFileDrift = int64_t(64) << 10;

int64_t addDrift(int64_t a, int64_t b) {
  int64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? INT64_MAX : sum;
}

// Memory freed on the reader threads stays with their heaps, in pieces kept for reuse: a
// process that lives in the tray for days would hold it resident all that time. Whole free
// pages go back to the system; what is in use stays where it is.
void returnFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

bool sameVersion(const FileState& state, const Input& input) {
  return state.size == input.size && state.modified == input.modified;
}

// Whether the events a read started from are still the leading events of the new state; a
// Claude Code read may update an earlier event in place when a response continues.
bool keepsEarlierEvents(const std::vector<Event>& before, const std::vector<Event>& after) {
  const size_t common = std::min(before.size(), after.size());
  for (size_t i = 0; i < common; ++i) {
    const Event& a = before[i];
    const Event& b = after[i];
    if (a.time != b.time || a.model != b.model || a.tokens != b.tokens) return false;
  }
  return true;
}

}  // namespace

UsageIndex::UsageIndex(std::filesystem::path home, std::optional<std::filesystem::path> cache,
                       unsigned threads, size_t lineBudget)
    : home_(std::move(home)),
      cache_(cache ? std::make_unique<IndexCache>(std::move(*cache)) : nullptr),
      threads_(threads ? threads : std::max(1u, std::thread::hardware_concurrency())),
      lineBudget_(lineBudget) {}

UsageIndex::~UsageIndex() = default;

Snapshot UsageIndex::refresh(bool rebuild, const Progress& progress) {
  return run(rebuild, nullptr, progress);
}

Snapshot UsageIndex::refreshChanged(const std::vector<std::string>& changed,
                                    const Progress& progress) {
  return run(false, &changed, progress);
}

Snapshot UsageIndex::run(bool rebuild, const std::vector<std::string>* changed,
                         const Progress& progress) {
  std::lock_guard guard(lock_);
  stage_ = RefreshStage::discovery;
  Snapshot snapshot;
  size_t placed = 0;
  try {
    // Readers and the two cache writers at most at once; discovery's helpers come before.
    if (!pool_) pool_ = std::make_unique<ThreadPool>(threads_ + 2);
    Pass pass;
    pass.forgotEverything = rebuild;
    pass.firstPass = rebuild || !hasScanned_;
    pass.foldsEveryFile = pass.firstPass;
    if (rebuild) {
      files_.clear();
      events_.replace({});
      snapshotDrift_ = INT64_MAX;
    }

    {
      // A first pass lists the cache and reads its snapshot while it looks for the session
      // files: it needs all three.
      ThreadPool::Batch listing(*pool_);
      if (!cache_ || rebuild || !files_.empty() || !listing.start([&] { listCache(pass); })) {
        pass.listLater = true;
      }
      const bool startsFromSnapshot = cache_ && !rebuild && !hasScanned_;
      const auto loadSnapshot = [&] { pass.stored = cache_->loadSnapshot(); };
      const bool loading = startsFromSnapshot && listing.start(loadSnapshot);
      discoverFiles(pass, rebuild || !hasScanned_ ? nullptr : changed);
      if (startsFromSnapshot && !loading) loadSnapshot();
      listing.wait();
      if (listing.ranOutOfMemory()) throw std::bad_alloc();
    }
    if (pass.stored) adoptSnapshot(pass);
    stage_ = RefreshStage::reading;
    planReads(pass);
    {
      Reading reading;
      readInParallel(pass, reading);
      foldInDiscoveryOrder(pass, progress);
    }
    stage_ = RefreshStage::reconciliation;
    dropVanishedAndPrune(pass);
    reconcile(pass);
    storeDeferred(pass);
    storeSnapshot(pass);
    stage_ = RefreshStage::plans;
    snapshot = attachPlans(pass);
    placed = pass.placed;
  } catch (const std::bad_alloc&) {
    snapshot = endOutOfMemory();
    placed = kManyEvents;
  }
  // Once the pass, with all it held, is gone.
  if (placed >= kManyEvents) returnFreePages();
  return snapshot;
}

Snapshot UsageIndex::endOutOfMemory() {
  // The pass may have stopped between changing the states and rebuilding the list from
  // them. The list itself is only ever swapped whole, so the snapshots already handed out
  // stay as they were; the next refresh, a first one again, builds a new list.
  files_.clear();
  tree_.reset();
  hasScanned_ = false;
  Snapshot failed;
  failed.outOfMemory = stage_;
  return failed;
}

// Discover: the session files under the home, in root and name order, and their bytes for
// the progress fraction. Roots and folders that could not be walked count in `skipped`. Told
// what changed, only that is examined, in the tree the last walk left; otherwise (or when
// that cannot tell) the home is walked.
void UsageIndex::discoverFiles(Pass& pass, const std::vector<std::string>* changed) {
  if (changed == nullptr || !tree_ || !tree_->update(*changed)) {
    tree_.reset();  // before the walk: never two trees at once
    tree_ = std::make_unique<SessionTree>(home_, threads_, pool_.get());
  } else {
    pass.told = true;
  }
  pass.discovery = tree_->discovery();
  pass.snapshot.skipped = pass.discovery.skipped;
  int64_t totalBytes = 0;
  for (const Input& input : pass.discovery.inputs) totalBytes += input.size;
  pass.totalBytes = static_cast<double>(std::max<int64_t>(totalBytes, 1));
}

// Plan the reads: one job per distinct identity (a file reached twice, through a hard link,
// is read once). A file whose state matches its size and time needs nothing; any other is
// opened, after a look in the cache when the index has no state for it, and its new state is
// stored. The jobs to open are ordered largest first, so that no big file is left to one
// reader at the end.
void UsageIndex::planReads(Pass& pass) {
  // Files the index does not know yet may have a cached state; one listing of the cache
  // directory tells which, instead of a failed open for each.
  const std::optional<std::unordered_set<uint64_t>>& cached = pass.cached;
  const auto& inputs = pass.discovery.inputs;
  if (pass.listLater) {
    if (cache_ && !pass.forgotEverything &&
        std::any_of(inputs.begin(), inputs.end(),
                    [&](const Input& input) { return !files_.contains(input.id); })) {
      listCache(pass);
    } else if (cache_) {
      cache_->createDirectory();
    }
  }

  pass.jobs.reserve(inputs.size());
  pass.seen.reserve(inputs.size());
  for (const Input& input : inputs) {
    if (!pass.seen.insert(input.id).second) continue;
    auto job = std::make_unique<Job>();
    job->input = &input;
    const auto known = files_.find(input.id);
    job->known = known != files_.end() ? &known->second : nullptr;
    const bool unchanged = job->known && sameVersion(job->known->state, input);
    // Storing a file's whole state again for every response appended to it cost more than
    // reading the response; a refresh told of the change leaves it to a whole refresh (the
    // ten-minute one at the latest) unless the bytes not yet stored add up.
    job->deferStore =
        pass.told && job->known && job->known->state.size < input.size &&
        job->known->unstoredBytes + (input.size - job->known->state.size) < kDeferredStoreBytes;
    job->storeToCache = cache_ && !unchanged && !job->deferStore;
    job->loadFromCache =
        cache_ && !pass.forgotEverything && !job->known && (!cached || cached->contains(input.id));
    if (unchanged) {
      job->done = true;  // nothing to open
    } else {
      pass.reads.push_back(job.get());
    }
    pass.jobs.push_back(std::move(job));
  }
  std::stable_sort(pass.reads.begin(), pass.reads.end(),
                   [](const Job* a, const Job* b) { return a->input->size > b->input->size; });
}

// Makes sure the cache directory exists and lists it into `cached`.
void UsageIndex::listCache(Pass& pass) const {
  cache_->createDirectory();
  pass.cached = cache_->identities(&pass.cachedTemporary);
}

// Read in parallel: up to `threads_` readers from the pool take the planned reads in order
// and hand each new state to the cache writers. With one read to do, or when the pool has no
// thread to give, this thread does them all before returning. Either way the results are
// taken by the fold, which waits for each in turn.
void UsageIndex::readInParallel(Pass& pass, Reading& reading) {
  if (pass.reads.empty()) return;
  reading.pass = &pass;
  // A refresh that reads one file (a response appended) reads and stores it on this thread.
  if (cache_) reading.writer.emplace(*cache_, *pool_, pass.reads.size() > 1 ? 2 : 0);
  CacheWriter* writer = reading.writer ? &*reading.writer : nullptr;
  auto reader = [this, &pass, writer] {
    // A reader without the memory for its buffers fails each file it takes, so that the fold,
    // waiting for every file in turn, is never left waiting.
    std::optional<SessionFileReader> fileReader;
    try {
      fileReader.emplace(&lineBudget_);
    } catch (const std::bad_alloc&) {
    }
    for (size_t i; (i = pass.nextRead.fetch_add(1)) < pass.reads.size();) {
      Job& job = *pass.reads[i];
      if (fileReader) {
        readFile(job, *fileReader, writer);
      } else {
        job.outcome = Job::Outcome::failed;
      }
      job.done = true;
      job.done.notify_one();
    }
  };
  const size_t readers = std::min<size_t>(threads_, pass.reads.size());
  size_t started = 0;
  if (readers > 1) {
    reading.readers.emplace(*pool_);
    while (started < readers && reading.readers->start(reader)) ++started;
  }
  if (started == 0) reader();
}

// One file's turn: a cached state first when the job asks (one found means recombining the
// list), then nothing more when the state matches the file. Otherwise the file is read: on
// from the state's offset when it grew and its time did not go back (the reader still starts
// afresh when the file was rewritten in place), from its first byte when not. A read that
// changes events the list already holds means recombining. A failed read, an allocation
// failure included, leaves the state as it was.
void UsageIndex::readFile(Job& job, SessionFileReader& reader, CacheWriter* writer) const {
  try {
    const Input& input = *job.input;
    // A known file's events are in the list, which no one changes while files are read.
    std::optional<FileState> known;
    const FileState* current = nullptr;
    if (job.known != nullptr) {
      if (sameVersion(job.known->state, input)) return;  // unchanged
      known = job.known->fullState(events_.events());
      current = &*known;
    } else if (job.loadFromCache) {
      if (auto loaded = cache_->load(input.id, input.provider)) {
        job.loaded = std::make_unique<FileState>(std::move(*loaded));
        current = &*job.loaded;
        job.recombines = true;
      }
    }
    if (current != nullptr && sameVersion(*current, input)) return;  // unchanged

    std::optional<FileState> previous;
    if (current != nullptr && current->size < input.size && current->modified <= input.modified) {
      previous = *current;
    }
    const int64_t startOffset = previous ? previous->offset : 0;
    const size_t prefix = previous ? previous->events.size() : 0;
    bool continued = false;
    auto state = reader.read(input, std::move(previous), &continued);
    if (!state) {
      job.outcome = Job::Outcome::failed;
      return;
    }
    if (current != nullptr && !continued) {
      job.recombines = true;
    } else if (input.provider == Provider::claude && continued &&
               !keepsEarlierEvents(current->events, state->events)) {
      job.recombines = true;
    }
    job.startOffset = continued ? startOffset : 0;
    job.continued = continued;
    job.newFrom = continued ? prefix : 0;
    if (job.storeToCache && writer != nullptr) {
      try {
        if (auto bytes = encodeFileState(*state)) writer->submit(input.id, std::move(*bytes));
      } catch (const std::bad_alloc&) {
        // Not stored: the cache keeps the older state, which a later start reads on from.
      }
    }
    job.state = std::make_unique<FileState>(std::move(*state));
    job.outcome = Job::Outcome::read;
  } catch (const std::bad_alloc&) {
    job.state.reset();
    job.outcome = Job::Outcome::failed;
  }
}

// Fold in discovery order: each job's result as soon as it is there. A state loaded from the
// cache or read anew replaces the file's state; a failed read counts in `skipped` and keeps
// the old one. The new events of a file read on join `appended`, until something makes the
// pass recombine. Each state counts its malformed lines in `invalid` and offers its plan for
// the newest Codex plan. Progress is reported here.
void UsageIndex::foldInDiscoveryOrder(Pass& pass, const Progress& progress) {
  pass.recombine = pass.foldsEveryFile;
  // The newest plan is copied once, at the end: Codex files come in date order, so nearly
  // every one would otherwise replace the copy before it.
  const Plan* newestPlan = nullptr;
  int64_t doneBytes = 0;
  double lastReported = -1.0;
  for (auto& job : pass.jobs) {
    job->done.wait(false);
    const Input& input = *job->input;
    if (job->loaded) {
      pass.recombine = true;
      pass.drift = addDrift(pass.drift, kFileDrift);
      files_[input.id] = IndexedFile{.state = std::move(*job->loaded), .positions = {}, .own = {}};
    }
    if (job->outcome == Job::Outcome::failed) {
      ++pass.snapshot.skipped;
    } else if (job->outcome == Job::Outcome::read) {
      pass.snapshot.readBytes += input.size - job->startOffset;
      pass.drift = addDrift(pass.drift, input.size - job->startOffset);
      pass.recombine = pass.recombine || job->recombines;
      IndexedFile& file = files_[input.id];
      if (!job->continued) {
        // Read from the start: none of the events it had are its events any more.
        file.positions.clear();
        file.own.clear();
      }
      file.unstoredBytes =
          job->deferStore ? file.unstoredBytes + (input.size - job->startOffset) : 0;
      file.state = std::move(*job->state);
      job->state.reset();
      if (!pass.recombine) {
        const auto& events = file.state.events;
        pass.readOn.push_back({&file, pass.appended.size(), events.size() - job->newFrom});
        pass.appended.insert(pass.appended.end(),
                             events.begin() + static_cast<ptrdiff_t>(job->newFrom), events.end());
      }
    }
    if (const auto it = files_.find(input.id); it != files_.end()) {
      const FileState& state = it->second.state;
      pass.snapshot.invalid += state.malformed;
      const auto& plan = state.plan;
      const Instant newest = newestPlan ? newestPlan->observed : Instant::distantPast();
      if (plan && newest < plan->observed) newestPlan = &*plan;
    }
    doneBytes += input.size;
    const double fraction = static_cast<double>(doneBytes) / pass.totalBytes;
    if (fraction - lastReported >= 0.03) {
      lastReported = fraction;
      if (progress) progress(fraction);
    }
  }
  if (newestPlan) pass.codexPlan = *newestPlan;
}

// Drop vanished files and prune: states of files not found are forgotten, which means
// recombining. The cache forgets them too (and loses temporary files left behind), but only
// after a pass that skipped nothing, since a skipped folder's files were not found either,
// and only when the pass covered every file or dropped some. A listing of the cache taken
// by this pass that showed nothing to remove spares listing it again (a warm start of tens of
// thousands of files would list them twice).
void UsageIndex::dropVanishedAndPrune(Pass& pass) {
  const size_t before = files_.size();
  std::erase_if(files_, [&](const auto& entry) { return !pass.seen.contains(entry.first); });
  const bool dropped = files_.size() != before;
  pass.recombine = pass.recombine || dropped;
  pass.drift = addDrift(pass.drift, kFileDrift * int64_t(before - files_.size()));
  const bool nothingToRemove =
      pass.cached && !pass.cachedTemporary &&
      std::all_of(pass.cached->begin(), pass.cached->end(),
                  [&](uint64_t identity) { return pass.seen.contains(identity); });
  if ((pass.firstPass || dropped) && pass.snapshot.skipped == 0 && cache_ && !nothingToRemove) {
    cache_->prune(pass.seen);
  }
  // The folder of an earlier cache format holds nothing this program can read.
  if (pass.firstPass && cache_) cache_->removeEarlierFormats();
  hasScanned_ = true;
}

// Reconcile: bring the combined list up to date and place every file read or loaded in it.
// When the pass recombines, the list is built again from every state (the combiner has it
// already when every file was folded); otherwise the new events join it: after its end (in
// place when it has room, see SharedEventList) when none is earlier than its last event,
// merged into a new list when some are, and by recombining after all when a key repeats.
// Every change is a new revision; every change but the append after the end is also a new
// origin, which tells whoever built something from a list that it can take in the new events
// instead of going over the whole list again.
void UsageIndex::reconcile(Pass& pass) {
  // A start from the snapshot that read anything builds the list from every state, as a start
  // from the per-file states does: events of equal times then stand in the order a fresh read
  // gives them, which appending to the snapshot's list need not keep.
  const bool afterSnapshot = pass.adopted && !pass.readOn.empty();
  if (!pass.recombine && !afterSnapshot && appendNewEvents(pass)) return;
  recombine(pass);
}

bool UsageIndex::appendNewEvents(Pass& pass) {
  std::vector<uint32_t> addedAt;
  if (!pass.appended.empty()) {
    const std::span<const Event> list = events_.events();
    const auto order = appendOrder(list, pass.appended);
    if (!order) return false;
    if (appendsAtEnd(list, pass.appended, *order)) {
      addedAt.resize(order->size());
      std::vector<Event> sorted;
      sorted.reserve(order->size());
      for (size_t k = 0; k < order->size(); ++k) {
        addedAt[(*order)[k]] = static_cast<uint32_t>(list.size() + k);
        sorted.push_back(pass.appended[(*order)[k]]);
      }
      events_.append(std::move(sorted));
    } else {
      Merged merged = mergeEvents(list, pass.appended, *order);
      for (auto& [id, file] : files_) {
        for (uint32_t& position : file.positions) position = merged.oldAt[position];
      }
      addedAt = std::move(merged.addedAt);
      events_.replace(std::move(merged.events));
      origin_ = revision_ + 1;
    }
    ++revision_;
  }
  // The files read on keep the positions of their earlier events and their own records of
  // them (their earlier events did not change); their new events are new keys, the same in
  // the list as in the file.
  for (const Pass::ReadOn& read : pass.readOn) {
    IndexedFile& file = *read.file;
    file.positions.reserve(file.positions.size() + read.count);
    for (size_t i = 0; i < read.count; ++i) file.positions.push_back(addedAt[read.first + i]);
    pass.placed += file.state.events.size();
    std::vector<Event>().swap(file.state.events);
  }
  return true;
}

void UsageIndex::recombine(Pass& pass) {
  // Every file's events, in discovery order: those its state holds, else (a file placed by
  // an earlier pass) read back from the list as it was before this pass.
  std::vector<IndexedFile*> files;
  files.reserve(pass.jobs.size());
  for (const auto& job : pass.jobs) {
    if (const auto it = files_.find(job->input->id); it != files_.end())
      files.push_back(&it->second);
  }
  const std::span<const Event> old = events_.events();
  std::vector<std::vector<Event>> readBack(files.size());
  std::vector<std::span<const Event>> events(files.size());
  ThreadPool::forEachChunk(pool_.get(), threads_, files.size(), kFilesPerTask,
                           [&](size_t first, size_t end) {
                             for (size_t f = first; f < end; ++f) {
                               const IndexedFile& file = *files[f];
                               if (!file.state.events.empty() || file.positions.empty()) {
                                 events[f] = file.state.events;
                               } else {
                                 file.eventsInto(old, readBack[f]);
                                 events[f] = readBack[f];
                               }
                             }
                           });

  stage_ = RefreshStage::combination;
  CombinedEvents combined = combineEvents(events, pool_.get(), threads_);
  stage_ = RefreshStage::reconciliation;
  ThreadPool::forEachChunk(
      pool_.get(), threads_, files.size(), kFilesPerTask, [&](size_t first, size_t end) {
        for (size_t f = first; f < end; ++f) {
          files[f]->place(combined.events, std::move(combined.positions[f]), events[f]);
        }
      });
  for (const auto& list : events) pass.placed += list.size();
  events_.replace(std::move(combined.events));
  ++revision_;
  origin_ = revision_;
}

// Store what told refreshes left unstored, in a whole refresh: the files' states as the list
// holds them, on this thread (a few files, once in ten minutes at most).
void UsageIndex::storeDeferred(Pass& pass) {
  if (pass.told || !cache_) return;
  for (auto& [identity, file] : files_) {
    if (file.unstoredBytes == 0) continue;
    try {
      if (auto bytes = encodeFileState(file.fullState(events_.events()))) {
        cache_->write(identity, *bytes);
      }
      file.unstoredBytes = 0;
    } catch (const std::bad_alloc&) {
      // Not stored this time: the cache keeps the older state, which a start reads on from.
    }
  }
}

// The snapshot becomes the index's state, as if this index had refreshed when it was written:
// the pass then reads on the files that changed since, loads or reads the files it does not
// hold, and drops the ones gone, exactly as for an index that stayed in memory. A file keeps
// its identity only with its provider (the identity is a digest that includes it), so the
// provider each file's records were checked against is the one discovery finds for it.
void UsageIndex::adoptSnapshot(Pass& pass) {
  files_ = std::move(pass.stored->files);
  events_.replace(std::move(pass.stored->events));
  pass.stored.reset();
  ++revision_;
  origin_ = revision_;
  pass.foldsEveryFile = false;
  pass.adopted = true;
  snapshotDrift_ = 0;
}

void UsageIndex::storeSnapshot(Pass& pass) {
  snapshotDrift_ = addDrift(snapshotDrift_, pass.drift);
  if (!cache_ || snapshotDrift_ < kSnapshotDrift) return;
  // Tried once per drift, stored or not: a cache that cannot take it is not asked every time.
  snapshotDrift_ = 0;
  try {
    std::vector<PlacedFile> placed;
    placed.reserve(pass.jobs.size());
    for (const auto& job : pass.jobs) {
      if (const auto it = files_.find(job->input->id); it != files_.end()) {
        placed.push_back(
            {.identity = it->first, .provider = job->input->provider, .file = &it->second});
      }
    }
    if (const auto bytes = encodeIndexSnapshot(events_.events(), placed)) {
      cache_->storeSnapshot(*bytes);
    }
  } catch (const std::bad_alloc&) {
    // Only a saving: the refresh itself is complete, and the next start reads on from the
    // snapshot there is or loads the per-file states.
  }
}

// Attach plans: the snapshot gets the Claude Code plan of the status file (read again only
// when it changed, or on a rebuild), the newest Codex plan, the counters and a view of the
// list that later refreshes never change.
Snapshot UsageIndex::attachPlans(Pass& pass) {
  Snapshot snapshot = std::move(pass.snapshot);
  snapshot.revision = revision_;
  snapshot.origin = origin_;
  if (auto plan = claudePlan_.load(home_, pass.forgotEverything)) {
    snapshot.plans.set(Provider::claude, *plan);
  }
  if (pass.codexPlan) snapshot.plans.set(Provider::codex, std::move(*pass.codexPlan));
  snapshot.files = static_cast<int64_t>(pass.seen.size());
  snapshot.events = events_.view();
  snapshot.date = Instant::now();
  return snapshot;
}

}  // namespace brimwell
