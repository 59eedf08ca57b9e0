// The binary snapshot of the index: event records as they are in memory, names written once.
#include "core/index/index_snapshot.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "core/index/cache_codec.h"
#include "core/index/reconcile.h"
#include "core/index/scratch_vector.h"

namespace brimwell {
namespace {

// Changes whenever the layout below does; the mark after it tells the byte order apart.
constexpr std::string_view kVersionLine = "brimwell index snapshot 1\n";
constexpr uint32_t kByteOrder = 0x01020304;
static_assert(kVersionLine.size() + 4 + 8 + 8 == kSnapshotHeadSize);
// A model number no record uses: the texts follow in the tail.
constexpr uint32_t kNoModel = UINT32_MAX;

// The records are events as they are in memory, read without a conversion: the layout the
// file depends on is checked here, and every field of an event is plain bytes.
static_assert(std::is_trivially_copyable_v<Event> && std::is_standard_layout_v<Event>);
static_assert(offsetof(Event, key) == 0 && offsetof(Event, time) == 8 &&
              offsetof(Event, model) == 16 && sizeof(ModelName) == 4 &&
              offsetof(Event, provider) == 20 && sizeof(Provider) == 1 &&
              offsetof(Event, tokens) == 24 && sizeof(Tokens) == 48 && sizeof(Event) == 72);
constexpr size_t kModelAt = offsetof(Event, model);
constexpr size_t kProviderAt = offsetof(Event, provider);

class Writer {
 public:
  explicit Writer(size_t expected) { out_.reserve(expected); }

  template <class T>
  void put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out_.append(bytes, sizeof(T));
  }
  void text(std::string_view text) {
    put(static_cast<uint32_t>(text.size()));
    out_.append(text);
  }
  // The event as its record: the model's number in place of its handle, padding zero.
  void record(const Event& event, uint32_t model) {
    char bytes[sizeof(Event)] = {};
    std::memcpy(bytes, &event.key, sizeof event.key);
    std::memcpy(bytes + offsetof(Event, time), &event.time.seconds, sizeof(double));
    std::memcpy(bytes + kModelAt, &model, sizeof model);
    std::memcpy(bytes + kProviderAt, &event.provider, sizeof event.provider);
    std::memcpy(bytes + offsetof(Event, tokens), &event.tokens, sizeof event.tokens);
    out_.append(bytes, sizeof bytes);
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  size_t left() const { return size_t(end_ - at_); }
  bool atEnd() const { return at_ == end_; }

  template <class T>
  bool get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (left() < sizeof(T)) return false;
    std::memcpy(&value, at_, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  bool literal(std::string_view text) {
    if (left() < text.size() || std::string_view(at_, text.size()) != text) return false;
    at_ += text.size();
    return true;
  }
  bool text(std::string_view& out) {
    uint32_t length = 0;
    if (!get(length) || left() < length) return false;
    out = std::string_view(at_, length);
    at_ += length;
    return true;
  }

 private:
  const char* at_;
  const char* end_;
};

// Model numbers of the snapshot: each name the records use, numbered as first met.
class ModelTable {
 public:
  uint32_t numberOf(ModelName model) {
    if (model.id() >= numbers_.size()) numbers_.resize(model.id() + 1, kNoModel);
    uint32_t& number = numbers_[model.id()];
    if (number == kNoModel) {
      number = static_cast<uint32_t>(names_.size());
      names_.push_back(model);
    }
    return number;
  }
  const std::vector<ModelName>& names() const { return names_; }

 private:
  std::vector<uint32_t> numbers_;  // by ModelName::id()
  std::vector<ModelName> names_;
};

// Turns the record read into `event` into the event: its model number into the handle. False
// for a number or provider out of range.
bool fromRecord(Event& event, std::span<const ModelName> models) {
  uint32_t model = 0;
  uint8_t provider = 0;
  const auto* bytes = reinterpret_cast<const char*>(&event);
  std::memcpy(&model, bytes + kModelAt, sizeof model);
  std::memcpy(&provider, bytes + kProviderAt, sizeof provider);
  if (model >= models.size() || provider >= allProviders.size()) return false;
  event.model = models[model];
  event.provider = static_cast<Provider>(provider);
  return true;
}

// One file of the tail, into `files`.
bool getFile(Reader& in, std::span<const ModelName> models, std::span<const Event> events,
             std::unordered_map<uint64_t, IndexedFile>& files) {
  uint64_t identity = 0;
  uint8_t provider = 0;
  std::string_view json;
  if (!in.get(identity) || !in.get(provider) || provider >= allProviders.size() || !in.text(json)) {
    return false;
  }
  const auto owner = static_cast<Provider>(provider);
  auto state = decodeFileState(json);
  if (!state || !state->events.empty() || !state->isValid(owner)) return false;
  const auto [at, added] = files.try_emplace(identity);
  if (!added) return false;
  IndexedFile& file = at->second;
  file.state = std::move(*state);

  uint32_t count = 0;
  if (!in.get(count) || in.left() / sizeof(uint32_t) < count) return false;
  file.positions.resize(count);
  for (uint32_t& position : file.positions) {
    if (!in.get(position) || position >= events.size() || events[position].provider != owner) {
      return false;
    }
  }
  uint32_t owned = 0;
  if (!in.get(owned) || in.left() / (sizeof(uint32_t) + sizeof(Event)) < owned) return false;
  file.own.resize(owned);
  for (size_t i = 0; i < owned; ++i) {
    auto& [index, event] = file.own[i];
    if (!in.get(index) || index >= count || (i > 0 && index <= file.own[i - 1].first) ||
        !in.get(event) || !fromRecord(event, models) || event.provider != owner ||
        event.key != events[file.positions[index]].key) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> encodeIndexSnapshot(std::span<const Event> events,
                                               std::span<const PlacedFile> files) {
  ModelTable models;
  size_t positions = 0;
  for (const PlacedFile& entry : files) positions += entry.file->positions.size();
  Writer out(kSnapshotHeadSize + events.size() * sizeof(Event) + files.size() * 256 +
             positions * sizeof(uint32_t));
  out.bytes() += kVersionLine;
  out.put(kByteOrder);
  out.put(static_cast<uint64_t>(events.size()));
  out.put(uint64_t{0});  // the tail's length, once it is known
  for (const Event& event : events) out.record(event, models.numberOf(event.model));

  // The tail: the files first, in a writer of their own, since the table of names before them
  // is complete only once their own records are written.
  Writer tail(files.size() * 256 + positions * sizeof(uint32_t));
  tail.put(static_cast<uint64_t>(files.size()));
  for (const PlacedFile& entry : files) {
    const IndexedFile& file = *entry.file;
    if (!file.state.events.empty()) return std::nullopt;
    const auto json = encodeFileState(file.state);
    if (!json) return std::nullopt;
    tail.put(entry.identity);
    tail.put(static_cast<uint8_t>(entry.provider));
    tail.text(*json);
    tail.put(static_cast<uint32_t>(file.positions.size()));
    for (const uint32_t position : file.positions) tail.put(position);
    tail.put(static_cast<uint32_t>(file.own.size()));
    for (const auto& [index, event] : file.own) {
      tail.put(index);
      tail.record(event, models.numberOf(event.model));
    }
  }
  const size_t tailAt = out.bytes().size();
  out.put(static_cast<uint64_t>(models.names().size()));
  for (const ModelName model : models.names()) out.text(model.view());
  out.bytes() += tail.bytes();
  const auto tailLength = static_cast<uint64_t>(out.bytes().size() - tailAt);
  std::memcpy(out.bytes().data() + kSnapshotHeadSize - sizeof tailLength, &tailLength,
              sizeof tailLength);
  return std::move(out.bytes());
}

std::optional<SnapshotHead> decodeSnapshotHead(std::string_view head) {
  Reader in(head);
  uint32_t order = 0;
  SnapshotHead out;
  if (!in.literal(kVersionLine) || !in.get(order) || order != kByteOrder || !in.get(out.events) ||
      !in.get(out.tail)) {
    return std::nullopt;
  }
  return out;
}

std::optional<IndexSnapshot> decodeSnapshotRecords(std::vector<Event> events,
                                                   std::string_view tail) {
  Reader in(tail);
  uint64_t modelCount = 0;
  if (!in.get(modelCount) || modelCount > in.left() / sizeof(uint32_t)) return std::nullopt;
  std::vector<ModelName> models;
  models.reserve(modelCount);
  for (uint64_t i = 0; i < modelCount; ++i) {
    std::string_view name;
    if (!in.text(name)) return std::nullopt;
    models.emplace_back(name);
  }
  for (Event& event : events) {
    if (!fromRecord(event, models)) return std::nullopt;
  }

  IndexSnapshot snapshot;
  snapshot.events = std::move(events);
  uint64_t fileCount = 0;
  // Each file takes at least its identity, provider and three lengths.
  if (!in.get(fileCount) || fileCount > in.left() / 21) return std::nullopt;
  snapshot.files.reserve(fileCount);
  for (uint64_t i = 0; i < fileCount; ++i) {
    if (!getFile(in, models, snapshot.events, snapshot.files)) return std::nullopt;
  }
  if (!in.atEnd()) return std::nullopt;
  return snapshot;
}

std::optional<IndexSnapshot> decodeIndexSnapshot(std::string_view bytes) {
  if (bytes.size() < kSnapshotHeadSize) return std::nullopt;
  const auto head = decodeSnapshotHead(bytes.substr(0, kSnapshotHeadSize));
  if (!head) return std::nullopt;
  const size_t left = bytes.size() - kSnapshotHeadSize;
  if (head->events > left / sizeof(Event) || head->tail != left - head->events * sizeof(Event)) {
    return std::nullopt;
  }
  std::vector<Event> events;
  events.reserve(withHeadroom(head->events));
  events.resize(head->events);
  std::memcpy(static_cast<void*>(events.data()), bytes.data() + kSnapshotHeadSize,
              events.size() * sizeof(Event));
  return decodeSnapshotRecords(std::move(events),
                               bytes.substr(kSnapshotHeadSize + events.size() * sizeof(Event)));
}

}  // namespace brimwell
