// Building a report in one pass over the events, and narrowing it to one provider.
#include "core/model/report.h"

#include <cstddef>
#include <string_view>

#include "core/model/rate.h"

namespace brimwell {
namespace {

// The per-model sum of an event, and its model's prices, found without building a ModelID
// (and copying the model name) or matching the name against the price table for every
// event. Consecutive events mostly share a model, so the last entry found is tried first; a
// short list of entries is scanned, a long one goes through a hash of name views. The views
// point into the events, which outlive the build; the sums live in the report's map, whose
// elements never move.
class ModelSums {
 public:
  struct Entry {
    std::string_view name;
    Provider provider;
    Totals* totals;
    const RateTiers* prices;  // null when the model has no price
  };

  explicit ModelSums(std::unordered_map<ModelID, Totals>& models) : models_(models) {}

  const Entry& of(const Event& event) {
    if (last_ < entries_.size() && matches(entries_[last_], event)) return entries_[last_];
    if (entries_.size() <= kScanLimit) {
      for (size_t i = 0; i < entries_.size(); ++i) {
        if (matches(entries_[i], event)) return hit(i);
      }
    } else if (auto it = index_.find({event.model, event.provider}); it != index_.end()) {
      return hit(it->second);
    }
    Totals& totals = models_[ModelID{event.model, event.provider}];
    index_.emplace(Key{event.model, event.provider}, entries_.size());
    entries_.push_back({event.model, event.provider, &totals, RateTiers::find(event.model)});
    return hit(entries_.size() - 1);
  }

 private:
  static constexpr size_t kScanLimit = 16;

  struct Key {
    std::string_view name;
    Provider provider;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const noexcept {
      return std::hash<std::string_view>{}(key.name) * 31 + static_cast<size_t>(key.provider);
    }
  };

  static bool matches(const Entry& entry, const Event& event) {
    return entry.provider == event.provider && entry.name == event.model;
  }
  const Entry& hit(size_t i) {
    last_ = i;
    return entries_[i];
  }

  std::unordered_map<ModelID, Totals>& models_;
  std::vector<Entry> entries_;
  std::unordered_map<Key, size_t, KeyHash> index_;
  size_t last_ = 0;
};

// The last bucket whose id is not after `time`; the first one when none is. Searches a
// compact copy of the ids, which stays in the nearest cache.
size_t bucketOf(const std::vector<Instant>& ids, Instant time) {
  size_t low = 0;
  size_t high = ids.size();
  if (high < 2) return 0;
  while (high - low > 1) {
    const size_t mid = (low + high) / 2;
    if (ids[mid] <= time) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return low;
}

}  // namespace

Report::Report(std::span<const Event> events, int days, std::optional<Provider> filter, Instant now,
               const Calendar& calendar) {
  const Instant today = calendar.startOfDay(now);
  const int count = days > 1 ? days : 1;
  // Snapped to the start of the day: adding days keeps the wall-clock time, and in a zone
  // whose midnight was skipped by a DST change the day starts at 01:00.
  start = calendar.startOfDay(calendar.addingDays(today, 1 - count));
  end = calendar.startOfDay(calendar.addingDays(today, 1));

  if (days == 1) {
    // Hour by elapsed hour, so a day with a DST change has 23 or 25 buckets.
    for (Instant cursor = start; cursor < end; cursor = calendar.addingHours(cursor, 1)) {
      buckets.push_back(Bucket{cursor, {}, {}});
    }
  } else {
    const std::vector<Instant> starts = calendar.dayStarts(start, end);
    buckets.reserve(starts.size());
    for (Instant id : starts) buckets.push_back(Bucket{id, {}, {}});
  }
  add(events, filter, now);
}

void Report::add(std::span<const Event> events, std::optional<Provider> filter, Instant now) {
  if (buckets.empty()) return;  // only when ICU failed; nothing can be placed

  std::vector<Instant> ids;
  ids.reserve(buckets.size());
  for (const Bucket& bucket : buckets) ids.push_back(bucket.id);
  ModelSums modelSums(models);
  for (const Event& event : events) {
    if (filter && *filter != event.provider) continue;
    const Instant time = event.time;
    if (!(start <= time && time <= now && time < end)) continue;
    // Priced once, added to five sums: the same value as `event.estimate()`, with the
    // model's row of the price table remembered from its previous event.
    const ModelSums::Entry& model = modelSums.of(event);
    std::optional<double> estimate;
    if (model.prices) estimate = model.prices->at(event.tokens.prompt()).cost(event.tokens);
    Bucket& bucket = buckets[bucketOf(ids, time)];
    bucket.total.add(event, estimate);
    bucket.byProvider[event.provider].add(event, estimate);
    total.add(event, estimate);
    byProvider[event.provider].add(event, estimate);
    model.totals->add(event, estimate);
  }
}

Report Report::filtered(std::optional<Provider> provider) const {
  if (!provider) return *this;
  const Provider only = *provider;
  Report narrowed;
  if (const Totals* sum = byProvider.find(only)) {
    narrowed.total = *sum;
    narrowed.byProvider.set(only, *sum);
  }
  for (const auto& [id, sum] : models) {
    if (id.provider == only) narrowed.models.emplace(id, sum);
  }
  narrowed.buckets.reserve(buckets.size());
  for (const Bucket& bucket : buckets) {
    Bucket& kept = narrowed.buckets.emplace_back(Bucket{bucket.id, {}, {}});
    if (const Totals* sum = bucket.byProvider.find(only)) {
      kept.total = *sum;
      kept.byProvider.set(only, *sum);
    }
  }
  narrowed.start = start;
  narrowed.end = end;
  return narrowed;
}

}  // namespace brimwell
