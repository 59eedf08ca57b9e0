// The process-wide table of model names behind ModelName handles.
#include "core/model/model_name.h"

#include <array>
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <ostream>

#include <boost/unordered/unordered_flat_map.hpp>

namespace brimwell {
namespace {

// The texts live in blocks that never move: block k holds the 2^k names numbered 2^k - 1 up
// to 2^(k+1) - 2. A handle is read without a lock: whoever holds one got it, through some
// synchronisation, from the thread that made it, after its text was in place.
class NameTable {
 public:
  static NameTable& instance() {
    static NameTable* const table = new NameTable();  // never destroyed: handles outlive main
    return *table;
  }

  const std::string& text(uint32_t id) const {
    const uint32_t block = std::bit_width(id + 1) - 1;
    return blocks_[block].load(std::memory_order_acquire)[id + 1 - (uint32_t{1} << block)];
  }

  uint32_t idOf(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (const auto it = ids_.find(text); it != ids_.end()) return it->second;
    const uint32_t id = count_;
    const uint32_t block = std::bit_width(id + 1) - 1;
    std::string* slots = blocks_[block].load(std::memory_order_relaxed);
    if (slots == nullptr) {
      slots = new std::string[size_t{1} << block];
      blocks_[block].store(slots, std::memory_order_release);
    }
    std::string& stored = slots[id + 1 - (uint32_t{1} << block)];
    stored.assign(text);
    ids_.emplace(std::string_view(stored), id);
    ++count_;
    return id;
  }

 private:
  NameTable() { idOf("unknown"); }

  std::mutex mutex_;
  boost::unordered_flat_map<std::string_view, uint32_t> ids_;  // views of the stored texts
  std::array<std::atomic<std::string*>, 32> blocks_{};
  uint32_t count_ = 0;
};

// The texts this thread made handles for most recently: readers name the same few models
// line after line, and this spares them the table's lock.
class RecentNames {
 public:
  uint32_t idOf(std::string_view text) {
    for (const Slot& slot : slots_) {
      if (slot.text != nullptr && *slot.text == text) return slot.id;
    }
    const uint32_t id = NameTable::instance().idOf(text);
    slots_[next_++ % slots_.size()] = {&NameTable::instance().text(id), id};
    return id;
  }

 private:
  struct Slot {
    const std::string* text = nullptr;
    uint32_t id = 0;
  };
  std::array<Slot, 8> slots_{};
  size_t next_ = 0;
};

}  // namespace

ModelName::ModelName(std::string_view text) {
  thread_local RecentNames recent;
  id_ = recent.idOf(text);
}

const std::string& ModelName::str() const { return NameTable::instance().text(id_); }

std::ostream& operator<<(std::ostream& out, ModelName name) { return out << name.str(); }

}  // namespace brimwell
