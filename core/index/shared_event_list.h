// The index's combined event list, shared with every snapshot that views it.
#pragma once

#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/index/reconcile.h"
#include "core/index/snapshot.h"
#include "core/model/event.h"

namespace brimwell {

// The one rule that makes sharing the list safe: a snapshot never sees an element it did not
// have when it was taken. A view (EventList) holds the list and the number of events it had;
// so the list is only ever changed by appending past its end within its capacity, where no
// view looks and nothing moves. Everything else (an append that would outgrow the capacity,
// an insertion before the end, a new order, a rebuild) makes a new list, and the views keep
// the old one alive. This type is the only one that holds the list writable, and those two
// operations are all it offers.
//
// Not thread-safe: the index changes it under its lock. Views may be read on any thread
// while it changes, since they never read past their own end.
class SharedEventList {
 public:
  SharedEventList() : list_(std::make_shared<std::vector<Event>>()) {}

  std::span<const Event> events() const { return *list_; }
  size_t size() const { return list_->size(); }

  // The events as they are now; nothing done to this list later shows in the view.
  EventList view() const { return EventList(list_, list_->size()); }

  // Puts `added` after the last event: in place when the capacity holds them, else in a new
  // list (with headroom for later appends) that starts with a copy of this one. True when
  // it appended in place.
  bool append(std::vector<Event> added) {
    if (list_->capacity() - list_->size() >= added.size()) {
      // Within the capacity nothing reallocates: views keep reading the same events.
      list_->insert(list_->end(), std::make_move_iterator(added.begin()),
                    std::make_move_iterator(added.end()));
      return true;
    }
    auto grown = std::make_shared<std::vector<Event>>();
    grown->reserve(withHeadroom(list_->size() + added.size()));
    grown->assign(list_->begin(), list_->end());
    grown->insert(grown->end(), std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    list_ = std::move(grown);
    return false;
  }

  // Makes `events` the list; views taken before keep the old one.
  void replace(std::vector<Event> events) {
    list_ = std::make_shared<std::vector<Event>>(std::move(events));
  }

 private:
  std::shared_ptr<std::vector<Event>> list_;  // never null
};

}  // namespace brimwell
