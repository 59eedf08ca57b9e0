// Normalisation of model identifiers.
#include "core/readers/clean_model.h"

#include <algorithm>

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

}  // namespace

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
