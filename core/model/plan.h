// A provider's set of limit windows as observed at one moment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/instant.h"
#include "core/model/window_limit.h"

namespace brimwell {

struct Plan {
  std::optional<std::string> name;   // display name of the subscription, when known
  Instant observed;                  // when the window data was current at its source
  std::vector<WindowLimit> windows;  // in the order the source gave them

  // The windows that have not reset by `date`: untitled before titled, then higher `used`
  // first, then shorter windows first; a stable sort otherwise.
  std::vector<WindowLimit> active(Instant date) const;

  friend bool operator==(const Plan&, const Plan&) = default;
};

}  // namespace brimwell
