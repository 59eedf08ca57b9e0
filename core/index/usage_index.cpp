// The refresh: discovery, per-file reads (in parallel), cache, reconciliation and plans.
#include "core/index/usage_index.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "core/index/cache_codec.h"
#include "core/index/cache_writer.h"
#include "core/index/discovery.h"
#include "core/index/index_cache.h"
#include "core/index/reconcile.h"
#include "core/index/session_file_reader.h"

namespace brimwell {

// One session file's turn in a refresh. Workers fill in the results; the refreshing thread
// folds them into the index in discovery order, so the outcome never depends on which
// worker finished first.
struct UsageIndex::Job {
  const Input* input = nullptr;
  const FileState* known = nullptr;  // the in-memory state at the start of the turn
  bool loadFromCache = false;        // look for a cached state first
  bool storeToCache = false;         // write the state after a read

  enum class Outcome { unchanged, read, failed };
  Outcome outcome = Outcome::unchanged;
  std::optional<FileState> loaded;  // a valid state found in the cache
  std::optional<FileState> state;   // the state after a successful read
  int64_t startOffset = 0;
  bool forcesRebuild = false;  // the combined list must be rebuilt from all states
  size_t newFrom = 0;          // events of the new state from here on are new
  std::atomic<bool> done{false};
};

namespace {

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
                       unsigned threads)
    : home_(std::move(home)),
      cache_(cache ? std::make_unique<IndexCache>(std::move(*cache)) : nullptr),
      threads_(threads ? threads : std::max(1u, std::thread::hardware_concurrency())),
      combined_(std::make_shared<std::vector<Event>>()) {}

UsageIndex::~UsageIndex() = default;

void UsageIndex::runJob(Job& job, SessionFileReader& reader, CacheWriter* writer) const {
  const Input& input = *job.input;
  const FileState* current = job.known;
  if (job.loadFromCache) {
    job.loaded = cache_->load(input.id, input.provider);
    if (job.loaded) {
      current = &*job.loaded;
      job.forcesRebuild = true;
    }
  }
  if (current != nullptr && sameVersion(*current, input)) return;  // unchanged

  // Continue from the stored offset only when the file grew and its time did not go back;
  // anything else means it was rewritten, and it is read from its first byte.
  std::optional<FileState> previous;
  if (current != nullptr && current->size < input.size && current->modified <= input.modified) {
    previous = *current;
  }
  job.startOffset = previous ? previous->offset : 0;
  const size_t prefix = previous ? previous->events.size() : 0;
  const bool continued = previous.has_value();

  auto state = reader.read(input, std::move(previous));
  if (!state) {
    job.outcome = Job::Outcome::failed;
    return;
  }
  if (current != nullptr && !continued) {
    job.forcesRebuild = true;
  } else if (input.provider == Provider::claude && continued &&
             !keepsEarlierEvents(current->events, state->events)) {
    job.forcesRebuild = true;
  }
  job.newFrom = prefix;
  if (job.storeToCache && writer != nullptr) {
    if (auto bytes = encodeFileState(*state)) writer->submit(input.id, std::move(*bytes));
  }
  job.state = std::move(state);
  job.outcome = Job::Outcome::read;
}

Snapshot UsageIndex::refresh(bool rebuild, const Progress& progress) {
  std::lock_guard guard(lock_);
  Snapshot snapshot;
  if (rebuild) {
    files_.clear();
    combined_ = std::make_shared<std::vector<Event>>();
  }
  const bool fullScan = rebuild || !hasScanned_;

  Discovery discovery = discover(home_, threads_);
  snapshot.skipped = discovery.skipped;
  if (cache_) cache_->createDirectory();

  int64_t totalBytes = 0;
  for (const Input& input : discovery.inputs) totalBytes += input.size;
  const double total = static_cast<double>(std::max<int64_t>(totalBytes, 1));

  // Files the index does not know yet may have a cached state; one listing of the cache
  // directory tells which, instead of a failed open for each.
  std::optional<std::unordered_set<uint64_t>> cached;
  if (cache_ && !rebuild) {
    const bool anyUnknown =
        std::any_of(discovery.inputs.begin(), discovery.inputs.end(),
                    [&](const Input& input) { return !files_.count(input.id); });
    if (anyUnknown) cached = cache_->identities();
  }

  // One job per distinct identity: a file reached twice (a hard link) is read once.
  std::unordered_set<uint64_t> seen;
  std::vector<std::unique_ptr<Job>> jobs;
  std::vector<Job*> work;
  jobs.reserve(discovery.inputs.size());
  for (const Input& input : discovery.inputs) {
    if (!seen.insert(input.id).second) continue;
    auto job = std::make_unique<Job>();
    job->input = &input;
    const auto known = files_.find(input.id);
    job->known = known != files_.end() ? &known->second : nullptr;
    const bool unchanged = job->known && sameVersion(*job->known, input);
    job->storeToCache = cache_ && !unchanged;
    job->loadFromCache = cache_ && !rebuild && !job->known && (!cached || cached->count(input.id));
    if (unchanged) {
      job->done = true;  // unchanged: nothing to open
    } else {
      work.push_back(job.get());
    }
    jobs.push_back(std::move(job));
  }

  // Workers take the largest files first, so that no big file is left to one thread at the
  // end; this thread folds finished jobs in discovery order, whatever order they finish in.
  std::stable_sort(work.begin(), work.end(),
                   [](const Job* a, const Job* b) { return a->input->size > b->input->size; });
  std::optional<CacheWriter> writer;
  if (cache_ && !work.empty()) writer.emplace(*cache_);
  std::atomic<size_t> next{0};
  auto worker = [&] {
    SessionFileReader reader;
    for (size_t i; (i = next.fetch_add(1)) < work.size();) {
      runJob(*work[i], reader, writer ? &*writer : nullptr);
      work[i]->done = true;
      work[i]->done.notify_one();
    }
  };
  std::vector<std::jthread> pool;
  const size_t poolSize = std::min<size_t>(threads_, work.size());
  if (poolSize > 1) {
    try {
      for (size_t i = 0; i < poolSize; ++i) pool.emplace_back(worker);
    } catch (const std::system_error&) {
      // Fewer threads than asked for: the ones that started share the work.
    }
  }
  if (pool.empty()) worker();

  bool needsRebuild = fullScan;
  std::vector<Event> appended;
  // A full scan rebuilds the combined list anyway: fold each file in while the workers are
  // still reading the others, leaving only the sort for the end.
  std::optional<EventCombiner> combiner;
  if (fullScan) combiner.emplace();
  std::optional<Plan> codexPlan;
  int64_t doneBytes = 0;
  double lastReported = -1.0;
  for (auto& job : jobs) {
    job->done.wait(false);
    const Input& input = *job->input;
    if (job->loaded) {
      needsRebuild = true;
      files_[input.id] = std::move(*job->loaded);
    }
    if (job->outcome == Job::Outcome::failed) {
      ++snapshot.skipped;
    } else if (job->outcome == Job::Outcome::read) {
      snapshot.readBytes += input.size - job->startOffset;
      needsRebuild = needsRebuild || job->forcesRebuild;
      const FileState& state = files_[input.id] = std::move(*job->state);
      job->state.reset();
      if (!needsRebuild) {
        appended.insert(appended.end(), state.events.begin() + static_cast<ptrdiff_t>(job->newFrom),
                        state.events.end());
      }
    }
    if (const auto it = files_.find(input.id); it != files_.end()) {
      if (combiner) combiner->add(it->second.events);
      snapshot.invalid += it->second.malformed;
      const auto& plan = it->second.plan;
      const Instant newest = codexPlan ? codexPlan->observed : Instant::distantPast();
      if (plan && newest < plan->observed) codexPlan = plan;
    }
    doneBytes += input.size;
    const double fraction = static_cast<double>(doneBytes) / total;
    if (fraction - lastReported >= 0.03) {
      lastReported = fraction;
      if (progress) progress(fraction);
    }
  }
  pool.clear();
  writer.reset();  // every cache file is in place before the refresh returns

  // States of files that are gone.
  bool removed = false;
  for (auto it = files_.begin(); it != files_.end();) {
    if (seen.count(it->first)) {
      ++it;
    } else {
      it = files_.erase(it);
      removed = true;
    }
  }
  needsRebuild = needsRebuild || removed;
  if ((fullScan || removed) && snapshot.skipped == 0 && cache_) cache_->prune(seen);
  hasScanned_ = true;

  // Every state's events, in discovery order, for a full rebuild of the combined list.
  auto everyFile = [&] {
    std::vector<const std::vector<Event>*> order;
    order.reserve(jobs.size());
    for (const auto& job : jobs) {
      if (const auto it = files_.find(job->input->id); it != files_.end()) {
        order.push_back(&it->second.events);
      }
    }
    return order;
  };
  if (!needsRebuild && !appended.empty()) {
    auto sorted = prepareAppend(*combined_, std::move(appended));
    if (!sorted) {
      needsRebuild = true;
    } else if (appendsAtEnd(*combined_, *sorted) &&
               combined_->capacity() - combined_->size() >= sorted->size()) {
      // Snapshots view only the events before the old end, and nothing moves.
      combined_->insert(combined_->end(), std::make_move_iterator(sorted->begin()),
                        std::make_move_iterator(sorted->end()));
      ++revision_;
    } else {
      combined_ = std::make_shared<std::vector<Event>>(mergeEvents(*combined_, *sorted));
      ++revision_;
    }
  }
  if (needsRebuild) {
    combined_ = std::make_shared<std::vector<Event>>(combiner ? std::move(*combiner).finish()
                                                              : combineEvents(everyFile()));
    ++revision_;
  }

  snapshot.revision = revision_;
  if (auto plan = claudePlan_.load(home_, rebuild)) snapshot.plans.set(Provider::claude, *plan);
  if (codexPlan) snapshot.plans.set(Provider::codex, std::move(*codexPlan));
  snapshot.files = static_cast<int64_t>(seen.size());
  snapshot.events = EventList(combined_, combined_->size());
  snapshot.date = Instant::now();
  return snapshot;
}

}  // namespace brimwell
