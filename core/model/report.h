// Events aggregated over a calendar period that ends today.
#pragma once

#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/model/calendar.h"
#include "core/model/event.h"
#include "core/model/instant.h"
#include "core/model/provider.h"
#include "core/model/totals.h"

namespace brimwell {

// One time step of a report: an hour (one-day reports) or a calendar day.
struct Bucket {
  Instant id;                      // first instant of the step; also its identity
  ProviderMap<Totals> byProvider;  // entries only for providers with events in the step
  Totals total;

  friend bool operator==(const Bucket&, const Bucket&) = default;
};

struct Report {
  Totals total;
  ProviderMap<Totals> byProvider;
  std::unordered_map<ModelID, Totals> models;
  std::vector<Bucket> buckets;  // every step of the period, ascending
  Instant start;                // first instant of the period
  Instant end;                  // start of the day after `now`

  Report() = default;
  // Aggregates `events` (any order) over the `days` calendar days ending with the day of
  // `now` (1: today, in hourly buckets; 0 or less: today, in one daily bucket; otherwise
  // daily buckets), leaving out events of other providers when `filter` is given and events
  // after `now`. Days are bounded by their true starts in `calendar`, also where a DST change
  // skips midnight. Prices each counted event once. Cannot fail; allocates nothing per event.
  Report(std::span<const Event> events, int days, std::optional<Provider> filter, Instant now,
         const Calendar& calendar);

  // Takes in `events` that followed the report's events in their list, as the constructor
  // would have had the list ended with them, counting those up to `now`. Gives exactly the
  // report built over the whole list at `now` (the sums add in the same order) when `now` lies
  // in the same day as the report's own, is not before it, and no event the report left out
  // as later than its own `now` lies at or before this one (the caller knows: MenuReports
  // remembers the earliest). `filter` must be the constructor's. Allocates nothing per event.
  void add(std::span<const Event> events, std::optional<Provider> filter, Instant now);

  // This report narrowed to one provider; unchanged when `provider` is absent.
  Report filtered(std::optional<Provider> provider) const;

  friend bool operator==(const Report&, const Report&) = default;
};

}  // namespace brimwell
