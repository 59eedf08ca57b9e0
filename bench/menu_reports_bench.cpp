// Milliseconds to build the four period reports over a million events spread over 120 days.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/state/menu_reports.h"
#include "core/model/calendar.h"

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

// Time-ordered events, as a snapshot holds them, in runs of about 40 that share a model.
std::vector<Event> makeEvents() {
  std::mt19937_64 random(7);
  std::vector<Event> events;
  events.reserve(kEvents);
  const double first = kNow.seconds - kDays * 86400;
  const double step = kDays * 86400 / kEvents;
  size_t model = 0;
  for (size_t i = 0; i < kEvents; ++i) {
    if (random() % 40 == 0) model = random() % std::size(kModels);
    const auto prompt = static_cast<int64_t>(random() % 300'000);
    const auto output = static_cast<int64_t>(random() % 8'000);
    events.push_back(Event{random(), Instant{first + step * static_cast<double>(i)},
                           kModels[model].name, kModels[model].provider,
                           Tokens(prompt / 10, prompt - prompt / 10,
                                  static_cast<int64_t>(random() % 2'000), 0, output, output / 3)});
  }
  return events;
}

void buildMenuReports(benchmark::State& state) {
  static const std::vector<Event> events = makeEvents();
  const auto calendar = brimwell::Calendar::named("America/New_York");
  int64_t included = 0;
  for (auto _ : state) {
    const brimwell::MenuReports reports(events, kNow, *calendar);
    included = reports.quarter.total.requests;
    benchmark::DoNotOptimize(reports);
  }
  state.counters["quarter"] = static_cast<double>(included);
}
BENCHMARK(buildMenuReports)->Unit(benchmark::kMillisecond);

// What a tick costs when nothing changed: the validity check, reading the system zone.
void checkValidity(benchmark::State& state) {
  const auto calendar = brimwell::Calendar::named("America/New_York");
  const brimwell::MenuReports reports({}, kNow, *calendar);
  for (auto _ : state) benchmark::DoNotOptimize(reports.valid(kNow.advanced(60)));
}
BENCHMARK(checkValidity)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
