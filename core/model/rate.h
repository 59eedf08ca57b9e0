// Public API list prices of the known models.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/model/tokens.h"

namespace brimwell {

// Prices of one model for one prompt-size tier, in US dollars per million tokens.
struct Rate {
  double input = 0;
  double read = 0;
  double write = 0;
  double longWrite = 0;
  double output = 0;

  // The row of the price table for `model` (exact, case-sensitive text) at a prompt of
  // `prompt` tokens, or nothing when the model has no price. Allocates nothing.
  static std::optional<Rate> lookup(std::string_view model, int64_t prompt);

  // Dollars for `tokens` at this rate; reasoning costs nothing beyond its share of output.
  double cost(const Tokens& tokens) const;

  friend bool operator==(const Rate&, const Rate&) = default;
};

// Every row of one model in the price table: `lower` up to a prompt of `bound` tokens,
// `higher` above it. A one-row model has an unreachable bound.
struct RateTiers {
  Rate lower;
  Rate higher;
  int64_t bound = 0;

  // The entry for `model` (exact, case-sensitive text), or null when the model has no price.
  // Points into the built-in table, which lives as long as the program. Allocates nothing.
  // Lets a caller that prices many events of one model match the text once.
  static const RateTiers* find(std::string_view model);

  // The row for a prompt of `prompt` tokens: the bound itself takes the lower row.
  constexpr const Rate& at(int64_t prompt) const { return prompt > bound ? higher : lower; }
};

}  // namespace brimwell
