// One model response, and the identity of a model within a provider.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/model/instant.h"
#include "core/model/model_name.h"
#include "core/model/provider.h"
#include "core/model/tokens.h"

namespace brimwell {

// Millions of these are held at once (one per response), so the model is a handle to a
// shared text and the whole fits in 72 bytes.
struct Event {
  uint64_t key = 0;  // identity of the response across all files (a `digest`)
  Instant time;      // when the response happened
  ModelName model;   // normalised model identifier, "unknown" when the log named none
  Provider provider = Provider::claude;
  Tokens tokens;

  // Dollars at public API prices, or nothing when the model has no price. Worked out anew
  // on every call; nothing is cached.
  std::optional<double> estimate() const;

  // Folds another record of the same response into this one, which keeps its key and
  // provider: the earlier time, the larger counters (cache writes compared as a whole, the
  // long-lived part taken as the larger), and the other's model when this one is "unknown".
  void absorb(const Event& other);
};

static_assert(sizeof(Event) == 72, "events are held by the million: keep them small");

// The key of per-model totals: the model name exactly as stored, and its provider.
struct ModelID {
  std::string name;
  Provider provider = Provider::claude;

  friend bool operator==(const ModelID&, const ModelID&) = default;
};

}  // namespace brimwell

template <>
struct std::hash<brimwell::ModelID> {
  size_t operator()(const brimwell::ModelID& id) const noexcept {
    return std::hash<std::string>{}(id.name) * 31 + static_cast<size_t>(id.provider);
  }
};
