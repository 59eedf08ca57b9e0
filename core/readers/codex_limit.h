// The rate-limit object Codex writes with its token records, as a limit plan.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/model/instant.h"
#include "core/model/plan.h"
#include "core/model/window_limit.h"

namespace brimwell {

// The value of a token_count payload's "rate_limits", the keys as written. Its texts are views
// of the decoded line.
struct CodexLimit {
  // One window ("primary" or "secondary").
  struct Part {
    std::optional<double> usedPercent = std::nullopt;     // "used_percent"
    std::optional<int64_t> windowMinutes = std::nullopt;  // "window_minutes"
    std::optional<double> resetsAt =
        std::nullopt;  // "resets_at": seconds since 1970, fraction allowed

    // The checked window, untitled; nothing when WindowLimit::make refuses it.
    std::optional<WindowLimit> window() const;
  };

  std::optional<std::string_view> limitId = std::nullopt;  // "limit_id": only "codex" or none
  std::optional<Part> primary = std::nullopt;
  std::optional<Part> secondary = std::nullopt;
  std::optional<std::string_view> planType = std::nullopt;  // "plan_type"

  // The plan observed at `at` (the time of the record that carried it): the accepted windows,
  // primary first, named after the plan type in any letter case. Nothing for another limit id
  // or when no window is accepted.
  std::optional<Plan> plan(Instant at) const;

  // The same plan written over `out`, reusing its memory: a token record carries its limits on
  // every line, and building each plan anew would allocate on every one. False, with `out`
  // untouched, when there is no plan.
  bool writePlan(Plan& out, Instant at) const;
};

}  // namespace brimwell
