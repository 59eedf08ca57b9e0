// Re-reading ~/.claude.json only when it changed.
#include "core/index/claude_plan_source.h"

#include "core/index/regular_file.h"
#include "core/readers/claude_status.h"

namespace brimwell {

std::optional<Plan> ClaudePlanSource::load(const std::filesystem::path& home, bool force) {
  const auto file = Input::of(home / ".claude.json", Provider::claude);
  if (!file) {
    lastPlanFile_.reset();
    lastPlan_.reset();
    return std::nullopt;
  }
  // An empty lastPlan_ also forces a read, so a file that gave no plan is parsed again even when
  // unchanged.
  if (!force && lastPlan_ && lastPlanFile_ && lastPlanFile_->id == file->id &&
      lastPlanFile_->size == file->size && lastPlanFile_->modified == file->modified) {
    return lastPlan_;
  }
  const auto bytes = readRegularFile(file->url);
  if (!bytes) return std::nullopt;
  lastPlan_ = claudePlan(*bytes);
  // These details were taken before the read, so a change made in between shows as a difference on
  // the next call.
  lastPlanFile_ = file;
  return lastPlan_;
}

}  // namespace brimwell
