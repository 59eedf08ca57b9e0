// Milliseconds to build one report over a million events spread over 120 days.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/model/calendar.h"
#include "core/model/report.h"

namespace {

using brimwell::Event;
using brimwell::Instant;
using brimwell::Provider;
using brimwell::Tokens;

constexpr size_t kEvents = 1'000'000;
constexpr double kDays = 120;
// A fixed afternoon, so that every run counts the same events.
const Instant kNow = Instant::fromUnix(1'772'999'999);

struct Model {
  const char* name;
  Provider provider;
};
const Model kModels[] = {
    {"claude-opus-4-6", Provider::claude},  {"claude-sonnet-5-5", Provider::claude},
    {"claude-haiku-5-5", Provider::claude}, {"claude-fable-5-1", Provider::claude},
    {"unknown", Provider::claude},          {"gpt-6.2-sol", Provider::codex},
    {"gpt-6.3-astra", Provider::codex},     {"gpt-6-luna", Provider::codex},
    {"gpt-6.1-terra", Provider::codex},     {"unknown", Provider::codex},
};

// Time-ordered events, as the index hands them over. With `sessions`, runs of about 40
// consecutive events share a model, as a conversation does; otherwise every event picks its
// model afresh (the worst case for remembering the last model).
std::vector<Event> makeEvents(bool sessions) {
  std::mt19937_64 random(42);
  std::vector<Event> events;
  events.reserve(kEvents);
  const double first = kNow.seconds - kDays * 86400;
  const double step = kDays * 86400 / kEvents;
  size_t model = 0;
  for (size_t i = 0; i < kEvents; ++i) {
    if (!sessions || random() % 40 == 0) model = random() % std::size(kModels);
    const int64_t prompt = static_cast<int64_t>(random() % 300'000);
    const int64_t output = static_cast<int64_t>(random() % 8'000);
    events.push_back(Event{random(), Instant{first + step * static_cast<double>(i)},
                           kModels[model].name, kModels[model].provider,
                           Tokens(prompt / 10, prompt - prompt / 10,
                                  static_cast<int64_t>(random() % 2'000), 0, output, output / 3)});
  }
  return events;
}

void buildReport(benchmark::State& state) {
  static const std::vector<Event> bySession = makeEvents(true);
  static const std::vector<Event> shuffled = makeEvents(false);
  const std::vector<Event>& events = state.range(1) ? bySession : shuffled;
  const auto calendar = brimwell::Calendar::named("America/New_York");
  const int days = static_cast<int>(state.range(0));
  int64_t included = 0;
  for (auto _ : state) {
    brimwell::Report report(events, days, std::nullopt, kNow, *calendar);
    included = report.total.requests;
    benchmark::DoNotOptimize(report);
  }
  state.counters["included"] = static_cast<double>(included);
}
BENCHMARK(buildReport)
    ->ArgNames({"days", "sessions"})
    ->ArgsProduct({{1, 7, 30, 90}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The fixed part of a build: the calendar work that lays out the buckets.
void buildEmptyReport(benchmark::State& state) {
  const std::vector<Event> none;
  const auto calendar = brimwell::Calendar::named("America/New_York");
  for (auto _ : state) {
    brimwell::Report report(none, static_cast<int>(state.range(0)), std::nullopt, kNow, *calendar);
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(buildEmptyReport)->ArgName("days")->Arg(1)->Arg(90)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
