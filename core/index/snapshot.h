// The result of one refresh of the usage index.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/model/event.h"
#include "core/model/instant.h"
#include "core/model/plan.h"
#include "core/model/provider.h"

namespace brimwell {

// An immutable, cheaply copied list of events. Snapshots of an unchanged index share one
// list instead of copying every event on every refresh.
class EventList {
 public:
  EventList() : events_(std::make_shared<const std::vector<Event>>()) {}
  explicit EventList(std::shared_ptr<const std::vector<Event>> events)
      : events_(std::move(events)) {}

  const std::vector<Event>& vector() const { return *events_; }
  size_t size() const { return events_->size(); }
  bool empty() const { return events_->empty(); }
  const Event& operator[](size_t i) const { return (*events_)[i]; }
  auto begin() const { return events_->begin(); }
  auto end() const { return events_->end(); }

 private:
  std::shared_ptr<const std::vector<Event>> events_;
};

struct Snapshot {
  EventList events;            // every known response once, in time order
  ProviderMap<Plan> plans;     // at most one plan per provider
  Instant date = Instant::now();  // when the refresh finished
  uint64_t revision = 0;       // equal revisions of one index mean equal event lists
  int64_t files = 0;           // distinct session files found
  int64_t skipped = 0;         // roots not walked, listing errors and failed reads
  int64_t invalid = 0;         // malformed complete lines over the files found
  int64_t readBytes = 0;       // bytes read by this refresh

  bool incomplete() const { return skipped > 0 || invalid > 0; }
};

}  // namespace brimwell
