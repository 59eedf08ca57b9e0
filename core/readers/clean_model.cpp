// Normalisation of model identifiers.
#include "core/readers/clean_model.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace brimwell {
namespace {

constexpr size_t kMaxModelBytes = 80;

constexpr bool isModelChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "claude-…-YYYYMMDD": the same model under a dated release name.
bool hasDateSuffix(std::string_view model) {
  if (!model.starts_with("claude-") || model.size() < 10) return false;
  const std::string_view date = model.substr(model.size() - 8);
  return std::all_of(date.begin(), date.end(), isDigit) && model[model.size() - 9] == '-';
}

// The raw texts this thread normalised most recently, and their names.
class RecentModels {
 public:
  ModelName of(std::string_view raw) {
    for (const Slot& slot : slots_) {
      if (slot.length == raw.size() && std::memcmp(slot.raw.data(), raw.data(), raw.size()) == 0) {
        return slot.name;
      }
    }
    const ModelName name(cleanModel(raw));
    Slot& slot = slots_[next_++ % slots_.size()];
    std::memcpy(slot.raw.data(), raw.data(), raw.size());
    slot.length = raw.size();
    slot.name = name;
    return name;
  }

 private:
  struct Slot {
    std::array<char, kMaxModelBytes> raw{};
    size_t length = kMaxModelBytes + 1;  // matches no text until filled
    ModelName name;
  };
  std::array<Slot, 4> slots_{};
  size_t next_ = 0;
};

}  // namespace

ModelName cleanModelName(std::optional<std::string_view> text) {
  // Only a text that can be a name is worth remembering; anything longer is "unknown".
  if (!text || text->size() > kMaxModelBytes) return ModelName();
  thread_local RecentModels recent;
  return recent.of(*text);
}

std::string cleanModel(std::optional<std::string_view> text) {
  if (!text || text->empty() || text->size() > kMaxModelBytes ||
      !std::all_of(text->begin(), text->end(), isModelChar)) {
    return "unknown";
  }
  std::string model(*text);
  for (char& c : model) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (hasDateSuffix(model)) model.resize(model.size() - 9);
  return model;
}

}  // namespace brimwell
