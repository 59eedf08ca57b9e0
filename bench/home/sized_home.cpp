// The usual benchmark home: Claude Code and Codex logs adding up to a given number of bytes.
#include "bench/home/sized_home.h"

#include <algorithm>
#include <vector>

#include "bench/home/home_writer.h"
#include "bench/home/log_time.h"
#include "bench/home/project.h"
#include "bench/home/random_source.h"

namespace brimwell::bench {
namespace {

constexpr int64_t kMinFile = 6 << 10;
constexpr int64_t kMaxFile = 48 << 20;

// Scales the byte goals of `files` so that they add up to `budget`, within [kMinFile, kMaxFile].
void scaleSizes(const std::vector<SessionPlan*>& files, int64_t budget) {
  for (int round = 0; round < 6; ++round) {
    int64_t sum = 0;
    for (auto* f : files) sum += f->bytes;
    if (sum <= 0) return;
    const double k = static_cast<double>(budget) / static_cast<double>(sum);
    for (auto* f : files)
      f->bytes = std::clamp<int64_t>(static_cast<int64_t>(f->bytes * k), kMinFile, kMaxFile);
  }
}

bool startsEarlier(const SessionPlan& a, const SessionPlan& b) { return a.start < b.start; }

}  // namespace

HomeStats writeSizedHome(const std::filesystem::path& out, int64_t size, uint64_t seed, int64_t now,
                         bool forks, const ModelSet& models) {
  RandomSource plan(seed * 0x9e3779b97f4a7c15ULL + 17);

  // About 350 KB per file on average: 50 MB → 150 files, 3 GB → 9,200.
  const int64_t count = std::max<int64_t>(6, size / 350000);
  const int64_t codexCount = std::max<int64_t>(1, count * 38 / 100);
  const int64_t subagentCount = (count - codexCount) / 4;
  const int64_t claudeCount = count - codexCount - subagentCount;
  std::vector<Project> projects =
      makeProjects(std::clamp<size_t>(static_cast<size_t>(count / 60), 3, 60), plan);

  // Sizes are drawn first and scaled to the budget once every file is planned.
  const int64_t window = 120 * kDay;
  std::vector<SessionPlan> claude(static_cast<size_t>(claudeCount));
  std::vector<SessionPlan> codex(static_cast<size_t>(codexCount));
  for (auto& f : claude) {
    f = {plan.spread(1000, 1.4, 1, 1 << 30), 0, now - window + plan.between(0, window - 2 * kHour),
         pickProject(plan, projects.size())};
  }
  std::sort(claude.begin(), claude.end(), startsEarlier);
  // Subagent logs hang off random sessions.
  std::vector<std::vector<SessionPlan>> subagents(claude.size());
  for (int64_t i = 0; i < subagentCount; ++i) {
    subagents[plan.below(claude.size())].push_back({plan.spread(300, 1.0, 1, 1 << 30)});
  }
  for (auto& f : codex) {
    f = {plan.spread(1000, 1.4, 1, 1 << 30), 0, now - window + plan.between(0, window - 2 * kHour),
         pickProject(plan, projects.size())};
  }
  std::sort(codex.begin(), codex.end(), startsEarlier);

  std::vector<SessionPlan*> claudeFiles, codexFiles;
  for (auto& f : claude) claudeFiles.push_back(&f);
  for (auto& list : subagents)
    for (auto& f : list) claudeFiles.push_back(&f);
  for (auto& f : codex) codexFiles.push_back(&f);
  scaleSizes(claudeFiles, size * 65 / 100);
  scaleSizes(codexFiles, size - size * 65 / 100);

  HomeWriter home(out, seed, now, std::move(projects), 1.0);
  home.setForks(forks);
  if (!models.empty()) home.setModels(models);
  for (size_t i = 0; i < claude.size(); ++i) home.claudeSession(i, claude[i], subagents[i]);
  for (size_t i = 0; i < codex.size(); ++i) home.codexRollout(i, codex[i]);
  home.statusFile();
  return home.stats();
}

}  // namespace brimwell::bench
