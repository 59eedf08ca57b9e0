// The body of a background refresh: index, reuse test, reports.
#include "app/state/refresh_job.h"

#include <new>

namespace brimwell {

RefreshResult RefreshJob::run(const std::function<void(double)>& postProgress) const {
  double published = -1;  // the last fraction sent to the main thread
  const UsageIndex::Progress progress = [&](double fraction) {
    if (!urgent || fraction - published < 0.04) return;
    published = fraction;
    postProgress(fraction);
  };
  RefreshResult result{changed ? refreshChanged(*changed, progress) : refresh(rebuild, progress),
                       clock(), std::nullopt};
  // One clock for the whole store: the time checks that compare `now` with the snapshot's
  // date stay consistent even when the clock is not the system's.
  result.snapshot.date = result.finished;
  if (result.snapshot.outOfMemory) return result;

  const Calendar zone = calendar();
  const bool unchanged = previousRevision && *previousRevision == result.snapshot.revision;
  if (!unchanged || !current.valid(result.finished, zone)) {
    try {
      result.prepared.emplace(current.updated(result.snapshot, result.finished, zone));
    } catch (const std::bad_alloc&) {
      // Nothing may leave the background thread; the store keeps what it shows.
      result.prepared.reset();
      result.snapshot = Snapshot{};
      result.snapshot.outOfMemory = RefreshStage::reports;
    }
  }
  return result;
}

}  // namespace brimwell
