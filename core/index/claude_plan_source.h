// The Claude Code plan, read from the status file only when that file changed.
#pragma once

#include <filesystem>
#include <optional>

#include "core/index/input.h"
#include "core/model/plan.h"

namespace brimwell {

class ClaudePlanSource {
 public:
  // The plan in `home`/.claude.json. The file is read again only when its identity, size
  // or modification time changed since the last read that produced a plan, or when `force`
  // is set. A missing file (or one that is not a regular file) clears the memory; a file
  // that cannot be read gives nothing this time and keeps the memory.
  std::optional<Plan> load(const std::filesystem::path& home, bool force);

 private:
  std::optional<Input> lastPlanFile_;
  std::optional<Plan> lastPlan_;
};

}  // namespace brimwell
