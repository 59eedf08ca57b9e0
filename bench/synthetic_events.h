// A million priced events over 120 days, shaped like a heavy user's history, for benchmarks.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "core/model/event.h"

namespace brimwell::bench {

inline constexpr size_t kEvents = 1'000'000;
inline constexpr double kDays = 120;
// A fixed afternoon, so that every run counts the same events.
inline const Instant kNow = Instant::fromUnix(1'772'999'999);

struct SyntheticModel {
  const char* name;
  Provider provider;
};
inline const SyntheticModel kModels[] = {
    {"claude-opus-4-6", Provider::claude},  {"claude-sonnet-5-5", Provider::claude},
    {"claude-haiku-5-5", Provider::claude}, {"claude-fable-5-1", Provider::claude},
    {"unknown", Provider::claude},          {"gpt-6.2-sol", Provider::codex},
    {"gpt-6.3-astra", Provider::codex},     {"gpt-6-luna", Provider::codex},
    {"gpt-6.1-terra", Provider::codex},     {"unknown", Provider::codex},
};

// Time-ordered events, as the index hands them over, ending at kNow. With `sessions`, runs of
// about 40 consecutive events share a model, as a conversation does; otherwise every event
// picks its model afresh (the worst case for remembering the last model).
inline std::vector<Event> syntheticEvents(bool sessions, uint64_t seed = 42) {
  std::mt19937_64 random(seed);
  std::vector<Event> events;
  events.reserve(kEvents);
  const double first = kNow.seconds - kDays * 86400;
  const double step = kDays * 86400 / kEvents;
  size_t model = 0;
  for (size_t i = 0; i < kEvents; ++i) {
    if (!sessions || random() % 40 == 0) model = random() % std::size(kModels);
    const auto prompt = static_cast<int64_t>(random() % 300'000);
    const auto output = static_cast<int64_t>(random() % 8'000);
    events.push_back(Event{random(), Instant{first + step * static_cast<double>(i)},
                           kModels[model].name, kModels[model].provider,
                           Tokens(prompt / 10, prompt - prompt / 10,
                                  static_cast<int64_t>(random() % 2'000), 0, output, output / 3)});
  }
  return events;
}

}  // namespace brimwell::bench
