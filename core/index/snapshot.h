// The result of one refresh of the usage index.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/model/event.h"
#include "core/model/instant.h"
#include "core/model/plan.h"
#include "core/model/provider.h"

namespace brimwell {

// An immutable, cheaply copied list of events: a view of the first `size` events of a list
// that it keeps alive. The index's list is a SharedEventList (shared_event_list.h), which
// never changes an event a view holds; snapshots of an unchanged index therefore share one
// list, and a refresh that appends copies nothing.
class EventList {
 public:
  EventList() = default;
  // A view of the whole of `events`.
  explicit EventList(std::shared_ptr<const std::vector<Event>> events)
      : EventList(events, events ? events->size() : 0) {}
  EventList(std::shared_ptr<const std::vector<Event>> owner, size_t size)
      : owner_(std::move(owner)), data_(owner_ ? owner_->data() : nullptr), size_(size) {}

  std::span<const Event> span() const { return {data_, size_}; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Event& operator[](size_t i) const { return data_[i]; }
  const Event* begin() const { return data_; }
  const Event* end() const { return data_ + size_; }

 private:
  std::shared_ptr<const std::vector<Event>> owner_;
  const Event* data_ = nullptr;
  size_t size_ = 0;
};

// Where a refresh that ran out of memory stopped.
enum class RefreshStage { discovery, reading, combination, reconciliation, plans, reports };

// "discovery", "reading", "combination", "reconciliation", "plans" or "reports".
constexpr const char* stageName(RefreshStage stage) {
  switch (stage) {
    case RefreshStage::discovery:
      return "discovery";
    case RefreshStage::reading:
      return "reading";
    case RefreshStage::combination:
      return "combination";
    case RefreshStage::reconciliation:
      return "reconciliation";
    case RefreshStage::plans:
      return "plans";
    case RefreshStage::reports:
      return "reports";
  }
  return "refresh";
}

struct Snapshot {
  EventList events;               // every known response once, in time order
  ProviderMap<Plan> plans;        // at most one plan per provider
  Instant date = Instant::now();  // when the refresh finished
  uint64_t revision = 0;          // equal revisions of one index mean equal event lists
  // The revision whose list this one continues: every refresh of the index since then only
  // appended events after the last one, so the list of any snapshot of the same index with
  // the same origin is the first events of this one, unchanged. 0 for no index's list.
  uint64_t origin = 0;
  int64_t files = 0;      // distinct session files found
  int64_t skipped = 0;    // roots not walked, listing errors and failed reads
  int64_t invalid = 0;    // malformed complete lines over the files found
  int64_t readBytes = 0;  // bytes read by this refresh
  // Set when the refresh ran out of memory and ended there. Such a snapshot holds nothing
  // else: whoever shows snapshots keeps the one before it.
  std::optional<RefreshStage> outOfMemory;

  bool incomplete() const { return skipped > 0 || invalid > 0; }
};

}  // namespace brimwell
