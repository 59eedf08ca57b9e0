// The body of a background refresh: index, reuse test, reports.
#include "app/state/refresh_job.h"

namespace brimwell {

RefreshResult RefreshJob::run(const std::function<void(double)>& postProgress) const {
  double published = -1;  // the last fraction sent to the main thread
  const UsageIndex::Progress progress = [&](double fraction) {
    if (!urgent || fraction - published < 0.04) return;
    published = fraction;
    postProgress(fraction);
  };
  RefreshResult result{refresh(rebuild, progress), clock(), std::nullopt};
  // One clock for the whole store: the time checks that compare `now` with the snapshot's
  // date stay consistent even when the clock is not the system's.
  result.snapshot.date = result.finished;

  const Calendar zone = calendar();
  const bool unchanged = previousRevision && *previousRevision == result.snapshot.revision;
  if (!unchanged || !current.valid(result.finished, zone)) {
    result.prepared.emplace(result.snapshot.events.span(), result.finished, zone);
  }
  return result;
}

}  // namespace brimwell
