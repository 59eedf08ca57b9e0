// One subscription limit window at one moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/instant.h"

namespace brimwell {

struct WindowLimit {
  int64_t minutes = 0;               // length of the window (300 = five hours)
  double used = 0;                   // percent of the allowance used, 0...100
  Instant reset;                     // when the window starts again from zero
  std::optional<std::string> title;  // replaces the generic label for model-specific windows

  // The checked constructor: nothing unless minutes is within 1...599,999, used is present,
  // finite and not negative, and reset lies within 1970-01-01 ... 9999-12-31 23:59:59 UTC.
  // A `used` above 100 is stored as 100.
  static std::optional<WindowLimit> make(std::optional<int64_t> minutes, std::optional<double> used,
                                         std::optional<Instant> reset,
                                         std::optional<std::string> title = std::nullopt);

  // 100 - used, never below 0 (and 0 when used is not a number).
  double free() const;
  // The caption: the title, else "5 hours", "Daily", "Weekly", "N days", "N h" or "N min".
  std::string label() const;
  // How far the window has run at `date`, in percent 0...100.
  double elapsed(Instant date) const;

  friend bool operator==(const WindowLimit&, const WindowLimit&) = default;
};

}  // namespace brimwell
