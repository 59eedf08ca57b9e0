// The running sum of events in which every report adds events up.
#pragma once

#include <cstdint>
#include <optional>

#include "core/model/event.h"
#include "core/model/saturating.h"
#include "core/model/tokens.h"

namespace brimwell {

struct Totals {
  Tokens tokens;         // field-by-field sum of the events' tokens
  double dollars = 0;    // sum of the estimates of the events that have one
  int64_t unknown = 0;   // TOKENS (each event's total) of the events that have no price
  int64_t requests = 0;  // number of events added

  // Adds one event, pricing it on the way.
  void add(const Event& event) { add(event, event.estimate()); }
  // Adds one event whose estimate the caller already worked out (reports price each event
  // once and add it to several sums).
  // Token counts, `unknown` and `requests` stop at the signed 64-bit bounds. Inline: reports
  // call it five times for every event they count.
  void add(const Event& event, std::optional<double> estimate) {
    tokens += event.tokens;
    requests = saturatingAdd(requests, 1);
    if (estimate) {
      dollars += *estimate;
    } else {
      unknown = saturatingAdd(unknown, event.tokens.total());
    }
  }
  // Adds another sum, field by field (saturating like `add`).
  void include(const Totals& other);

  friend bool operator==(const Totals&, const Totals&) = default;
};

}  // namespace brimwell
