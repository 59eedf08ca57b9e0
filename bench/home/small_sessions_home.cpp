// A home of very many short sessions, for measuring what millions of events cost in memory.
#include "bench/home/small_sessions_home.h"

#include <algorithm>
#include <vector>

#include "bench/home/home_writer.h"
#include "bench/home/log_time.h"
#include "bench/home/project.h"
#include "bench/home/random_source.h"

namespace brimwell::bench {
namespace {

// Texts and encoded blobs at a tenth of their usual length: the line shapes stay, and the
// bytes per response fall from about 14 KB to under 2 KB.
constexpr double kTextScale = 0.1;

struct ClaudeSession {
  SessionPlan session;
  std::vector<SessionPlan> subagents;
};

// A few dozen to a few hundred responses, most near 60.
int64_t sessionLength(RandomSource& plan) { return plan.spread(60, 0.7, 24, 400); }

}  // namespace

HomeStats writeSmallSessionsHome(const std::filesystem::path& out, int64_t responses, uint64_t seed,
                                 int64_t now) {
  RandomSource plan(seed * 0x9e3779b97f4a7c15ULL + 29);

  // Lengths first: sessions are added until their response goals reach the share of each
  // tool. A log always ends after the turn that reaches its goal, so the home holds at least
  // as many responses as planned.
  const int64_t claudeGoal = responses * 60 / 100;
  std::vector<ClaudeSession> claude;
  for (int64_t planned = 0; planned < claudeGoal;) {
    ClaudeSession& s = claude.emplace_back();
    s.session.responses = sessionLength(plan);
    planned += s.session.responses;
    if (plan.chance(0.25)) {
      s.subagents.push_back({0, plan.spread(20, 0.6, 8, 150)});
      planned += s.subagents.back().responses;
    }
  }
  std::vector<SessionPlan> codex;
  for (int64_t planned = 0; planned < responses - claudeGoal;) {
    planned += codex.emplace_back(SessionPlan{0, sessionLength(plan)}).responses;
  }

  // Then starts and projects, as in the usual home.
  const size_t files = claude.size() + codex.size();
  std::vector<Project> projects = makeProjects(std::clamp<size_t>(files / 60, 3, 60), plan);
  const int64_t window = 120 * kDay;
  auto place = [&](SessionPlan& s) {
    s.start = now - window + plan.between(0, window - 2 * kHour);
    s.project = pickProject(plan, projects.size());
  };
  for (auto& s : claude) place(s.session);
  for (auto& s : codex) place(s);
  std::sort(claude.begin(), claude.end(), [](const ClaudeSession& a, const ClaudeSession& b) {
    return a.session.start < b.session.start;
  });
  std::sort(codex.begin(), codex.end(),
            [](const SessionPlan& a, const SessionPlan& b) { return a.start < b.start; });

  HomeWriter home(out, seed, now, std::move(projects), kTextScale);
  for (size_t i = 0; i < claude.size(); ++i)
    home.claudeSession(i, claude[i].session, claude[i].subagents);
  for (size_t i = 0; i < codex.size(); ++i) home.codexRollout(i, codex[i]);
  home.statusFile();
  return home.stats();
}

}  // namespace brimwell::bench
