// Pricing and merging of single responses.
#include "core/model/event.h"

#include <algorithm>

#include "core/model/rate.h"

namespace brimwell {

std::optional<double> Event::estimate() const {
  // The prompt size picks the price tier, so absorb() can change the rate as well as the counts.
  const auto rate = Rate::lookup(model, tokens.prompt());
  if (!rate) return std::nullopt;
  return rate->cost(tokens);
}

void Event::absorb(const Event& other) {
  Tokens& mine = tokens;
  const Tokens& theirs = other.tokens;
  mine.input = std::max(mine.input, theirs.input);
  mine.read = std::max(mine.read, theirs.read);
  mine.output = std::max(mine.output, theirs.output);
  // Must be read before longWrite changes below. With write/longWrite of 100/0 here and 60/40
  // there, the result is 60/40; separate maxima would give 100/40, counting 40 tokens twice.
  const int64_t creation = std::max(saturatingAdd(mine.write, mine.longWrite),
                                    saturatingAdd(theirs.write, theirs.longWrite));
  mine.longWrite = std::max(mine.longWrite, theirs.longWrite);
  mine.write = saturatingSub(creation, mine.longWrite);
  // Capped by the already merged output, of which reasoning is a part.
  mine.reasoning = std::min(std::max(mine.reasoning, theirs.reasoning), mine.output);
  if (other.time < time) time = other.time;
  if (model == ModelName()) model = other.model;
}

}  // namespace brimwell
