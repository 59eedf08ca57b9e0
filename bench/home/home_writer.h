// Writes the session files of a generated home one by one, each from its own random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/home/codex_writer.h"
#include "bench/home/home_stats.h"
#include "bench/home/model_set.h"
#include "bench/home/project.h"
#include "bench/home/text_pool.h"

namespace brimwell::bench {

// One session log to write. A log ends after the turn that reaches its goal: `bytes` (after the
// carry of the files before it, so that a whole home lands on its size) or `responses`; a goal
// of 0 is no goal, and at least one of the two must be set.
struct SessionPlan {
  int64_t bytes = 0;
  int64_t responses = 0;
  int64_t start = 0;   // top-level sessions: the time of the first line, ms since 1970
  size_t project = 0;  // top-level sessions: the index of its project
};

// The file writer of one home. Each session file draws from a random source of its own, seeded
// by the home's seed and the file's index among its kind, so a file's bytes depend only on its
// plan, its index and the files of the same project before it (a resumed session copies the
// end of the previous one). Call claudeSession for every Claude Code session in order of start,
// codexRollout for every rollout, then statusFile.
class HomeWriter {
 public:
  // `out` is the home folder; `now` (ms since 1970) is the end of the history, every line is
  // at least a minute older. `textScale` scales the length of every text and encoded blob and
  // the share of images (1: as usual).
  HomeWriter(std::filesystem::path out, uint64_t seed, int64_t now, std::vector<Project> projects,
             double textScale);

  // Writes the `index`-th Claude Code session, sometimes as the resumption of the project's
  // previous one, and then one subagent log per entry of `subagents` (their starts and
  // projects are not used: they run inside the session).
  void claudeSession(size_t index, const SessionPlan& session,
                     const std::vector<SessionPlan>& subagents);
  // With `forks`, about one rollout in four gets a fork or a subagent (see codexRollout).
  void setForks(bool forks) { forks_ = forks; }
  // The models of the following files, instead of the usual four of each: the `index`-th
  // session or rollout of a kind starts with the `index`-th model of its kind, round the list,
  // so that every model of the set shows once there are as many files; subagents and the
  // occasional other model draw from the set.
  void setModels(ModelSet models) { models_ = std::move(models); }

  // Writes the `index`-th Codex rollout under .codex/sessions/YYYY/MM/DD, or (about 15% of
  // them) under .codex/archived_sessions. With forks on, then sometimes a fork or a subagent of
  // it, later, in a file of its own that starts with a copy of part of the rollout (half of
  // them with the settings line that ends the copy in current builds) and adds a few turns; its
  // copied responses are not counted, its own are. The rollouts themselves do not change.
  void codexRollout(size_t index, const SessionPlan& rollout);
  // Writes .claude.json.
  void statusFile();

  const HomeStats& stats() const { return stats_; }

 private:
  static size_t byteGoal(const SessionPlan& plan, int64_t& carry);
  void codexFork(size_t index, const Project& project, const std::string& parentId,
                 const CodexWriter& parent);
  int64_t paceFor(const SessionPlan& plan, size_t byteGoal, int64_t start,
                  RandomSource& random) const;

  std::filesystem::path out_;
  uint64_t seed_;
  int64_t now_, latest_;
  std::vector<Project> projects_;
  double textScale_;
  TextPool pool_;
  HomeStats stats_;
  std::string log_;  // the file being written, reused
  // Bytes written over (or under) the byte goals so far, taken off (or added to) the next one.
  int64_t claudeCarry_ = 0, codexCarry_ = 0;
  bool forks_ = false;
  ModelSet models_;
};

}  // namespace brimwell::bench
