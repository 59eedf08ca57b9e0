// Writes the session files of a generated home one by one, each from its own random source.
#include "bench/home/home_writer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "bench/home/claude_status_file.h"
#include "bench/home/claude_writer.h"
#include "bench/home/codex_writer.h"
#include "bench/home/log_time.h"
#include "bench/home/random_text.h"
#include "bench/home/whole_file.h"

namespace brimwell::bench {
namespace {

// No byte goal is smaller, whatever the carry: every file holds at least one turn or so.
constexpr int64_t kSmallestByteGoal = 3 << 10;

// "YYYY/MM/DD", the folder of a rollout that started at `ms`.
std::string dayFolder(int64_t ms) {
  std::string day;
  appendDate(day, civil(ms), '/');
  return day;
}

// "rollout-2026-12-11T10-13-09-<id>.jsonl" for a rollout that started at `ms`.
std::string rolloutName(int64_t ms, const std::string& id) {
  // The name and the day folder must be built from the same `ms`, or a rollout would lie in a
  // folder that disagrees with its name.
  const Civil c = civil(ms);
  std::string s("rollout-");
  appendDate(s, c, '-');
  s += 'T';
  appendTimeOfDay(s, c, '-');
  s += '-';
  s += id;
  s += ".jsonl";
  return s;
}

// The response goal of `plan`, or no limit.
int64_t responseGoal(const SessionPlan& plan) {
  // A plan needs a byte goal or a response goal: with neither, the loops that write turns would
  // have no end.
  return plan.responses > 0 ? plan.responses : std::numeric_limits<int64_t>::max();
}

}  // namespace

// The text pool has a fixed seed, so homes with different seeds draw from the same pool. latest_
// keeps a minute between the last log line and `now`.
HomeWriter::HomeWriter(std::filesystem::path out, uint64_t seed, int64_t now,
                       std::vector<Project> projects, double textScale)
    : out_(std::move(out)),
      seed_(seed),
      now_(now),
      latest_(now - kMinute),
      projects_(std::move(projects)),
      textScale_(textScale),
      pool_(kTextPoolSeed) {}

// The byte goal of `plan` once the carry of the files before it is settled, moving the carry on
// to the next file; no limit when the plan has no byte goal.
size_t HomeWriter::byteGoal(const SessionPlan& plan, int64_t& carry) {
  // The carry stays as it is for such a plan, and the callers in turn add no size for it.
  if (plan.bytes <= 0) return std::numeric_limits<size_t>::max();
  // The carry is how far earlier files overshot their plans. A plan of 100000 that came out as
  // 104000 leaves 4000, so a following plan of 50000 gets a goal of 46000.
  const int64_t goal = std::max<int64_t>(kSmallestByteGoal, plan.bytes - carry);
  // Half of the bookkeeping: the caller must add the size really written once the file is done.
  carry -= plan.bytes;
  return static_cast<size_t>(goal);
}

// The mean gap between lines that spreads a file's lines over a plausible stretch of time
// which ends before `now`.
int64_t HomeWriter::paceFor(const SessionPlan& plan, size_t byteGoal, int64_t start,
                            RandomSource& random) const {
  // Estimates one line per 5000 bytes, or three per response. The extra 4 also keeps the division
  // at the end from meeting a zero.
  const int64_t lines =
      plan.bytes > 0 ? static_cast<int64_t>(byteGoal / 5000) + 4 : plan.responses * 3 + 4;
  // At least a minute, even for a start close to `now` or after it.
  const int64_t room = std::max<int64_t>(now_ - kMinute - start, kMinute);
  // Allows 3 to 14 seconds a line, cut to the room left. A goal of 50000 bytes is 14 lines, so the
  // span is 42 to 196 seconds.
  const int64_t span = std::min<int64_t>(random.between(lines * 3, lines * 14) * kSecond, room);
  return span / lines;
}

// The session is written first, then its subagents, all from one random source and through the
// same log_ buffer. The result also depends on earlier calls, through the carry and the project's
// tail, so sessions must be written in the same order to give the same bytes.
void HomeWriter::claudeSession(size_t index, const SessionPlan& session,
                               const std::vector<SessionPlan>& subagents) {
  Project& p = projects_[session.project];
  // The source depends on the seed and the index alone, so a change in how many draws one session
  // takes does not shift the draws of the next.
  RandomSource random(seed_ ^ (0xc1a0de00ULL + index) * 0x9e3779b97f4a7c15ULL);
  const ClaudeSource source{p.cwd, uuid(random), std::string(random.pick(kClaudeVersions)),
                            p.branch, ""};
  log_.clear();
  const size_t target = byteGoal(session, claudeCarry_);
  int64_t start = session.start;
  // A project without a tail skips the draw. The old end must lie more than two hours before
  // latest_, since the new start is put up to two hours after it.
  const bool resumed = !p.tail.empty() && random.chance(0.12) && p.tailEnd < latest_ - 2 * kHour;
  if (resumed) start = std::max(start, p.tailEnd + random.between(1, 120) * kMinute);
  ClaudeWriter writer(log_, random, pool_, stats_, source, std::min(start, latest_ - kHour),
                      latest_);
  writer.setPace(paceFor(session, target, start, random));
  writer.setTextScale(textScale_);
  const std::vector<std::string>& claudeModels = models_.claude;
  if (!claudeModels.empty()) {
    // Sessions go through the listed models in turn, so a long enough run uses each of them; the
    // occasional model is drawn at random.
    writer.setModel(claudeModels[index % claudeModels.size()]);
    writer.setOccasionalModel(claudeModels[random.below(claudeModels.size())]);
  }
  if (resumed) {
    // A resumed conversation starts with a summary and a verbatim copy of where it left off.
    writer.summary(p.tailLeaf);
    // The lines go straight into the log and not through the writer, so they are not counted as
    // responses. They do count towards the byte target.
    for (const auto& line : p.tail) log_ += line;
    ++stats_.resumedFiles;
  } else if (random.chance(0.05)) {
    writer.summary(uuid(random));
  }
  while (log_.size() < target && writer.responses() < responseGoal(session)) writer.turn(target);
  const std::filesystem::path dir = out_ / ".claude" / "projects" / p.dir;
  writeWholeFile(dir / (source.sessionId + ".jsonl"), log_, writer.time());
  // Settles what byteGoal() took off, under the same condition. Without the check, a plan with
  // only a response goal would shrink the files after it.
  if (session.bytes > 0) claudeCarry_ += static_cast<int64_t>(log_.size());
  ++stats_.claudeFiles;
  stats_.claudeBytes += static_cast<int64_t>(log_.size());
  // Must come before the subagents, which clear log_.
  p.rememberTail(log_, writer.time());
  p.tailLeaf = uuid(random);
  const int64_t sessionStart = start, sessionEnd = writer.time();

  for (const SessionPlan& subagent : subagents) {
    log_.clear();
    const size_t subTarget = byteGoal(subagent, claudeCarry_);
    ClaudeSource agent = source;
    // The subagent shares the session id, directory, version and branch of its session; only this
    // id differs.
    agent.agentId = hexId(random, 7);
    // A subagent starts somewhere between the session's start and its last line. The minimum of 1
    // keeps the range valid when the two do not lie apart.
    const int64_t at =
        sessionStart + random.between(0, std::max<int64_t>(sessionEnd - sessionStart, 1));
    ClaudeWriter sub(log_, random, pool_, stats_, agent, std::min(at, latest_ - kMinute), latest_);
    // Subagents run at half the gap, so their lines follow each other twice as fast.
    sub.setPace(paceFor(subagent, subTarget, at, random) / 2);
    sub.setTextScale(textScale_);
    // The other half keep the model their writer started with.
    if (random.chance(0.5)) {
      if (!claudeModels.empty()) {
        sub.setModel(claudeModels[random.below(claudeModels.size())]);
      } else {
        sub.setModel(random.chance(0.5) ? "claude-haiku-5-5" : "claude-sonnet-5-5");
      }
    }
    if (!claudeModels.empty()) sub.setOccasionalModel(writer.occasionalModel());
    while (log_.size() < subTarget && sub.responses() < responseGoal(subagent)) sub.turn(subTarget);
    writeWholeFile(dir / source.sessionId / "subagents" / ("agent-" + agent.agentId + ".jsonl"),
                   log_, sub.time());
    if (subagent.bytes > 0) claudeCarry_ += static_cast<int64_t>(log_.size());
    ++stats_.claudeFiles;
    ++stats_.subagentFiles;
    stats_.claudeBytes += static_cast<int64_t>(log_.size());
  }
}

// Works like a session, with its own carry and other seed constants, so that a rollout and a
// session of the same index do not share their draws.
void HomeWriter::codexRollout(size_t index, const SessionPlan& rollout) {
  const Project& p = projects_[rollout.project];
  RandomSource random(seed_ ^ (0xc0de0000ULL + index) * 0xd1b54a32d192ed03ULL);
  log_.clear();
  const size_t target = byteGoal(rollout, codexCarry_);
  const std::string id = uuid(random);
  CodexWriter writer(log_, random, pool_, stats_, p.cwd, rollout.start, latest_);
  writer.setPace(paceFor(rollout, target, rollout.start, random));
  writer.setTextScale(textScale_);
  if (!models_.codex.empty())
    writer.setModel(models_.codex[index % models_.codex.size()], models_.codex);
  // Base instructions take at most a third of a small rollout.
  const int64_t instructions = std::min<int64_t>(
      random.between(2000, 15000),
      static_cast<int64_t>(std::min<size_t>(target / 3, std::numeric_limits<int64_t>::max())));
  // With a target of 9000 the instructions get at most 3000 bytes; without a byte goal the bound
  // is so large that the draw stands. The text scale is applied on top.
  writer.meta(id, static_cast<size_t>(instructions), p.name);
  while (log_.size() < target && writer.responses() < responseGoal(rollout)) writer.turn(target);
  // Archived rollouts lie together in one folder, without the day folders of the others.
  const bool archived = random.chance(0.15);
  const std::string name = rolloutName(rollout.start, id);
  std::filesystem::path path;
  if (archived) {
    path = out_ / ".codex" / "archived_sessions" / name;
    ++stats_.archivedFiles;
  } else {
    path = out_ / ".codex" / "sessions" / dayFolder(rollout.start) / name;
  }
  writeWholeFile(path, log_, writer.time());
  if (rollout.bytes > 0) codexCarry_ += static_cast<int64_t>(log_.size());
  ++stats_.codexFiles;
  stats_.codexBytes += static_cast<int64_t>(log_.size());
  // Has to come last: the fork reads the parent's log from log_ and then overwrites it.
  if (forks_) codexFork(index, p, id, writer);
}

// The cuts of `parent` are offsets into log_, so log_ must still hold exactly what that writer
// wrote. Forks have no plan and leave the carry alone.
void HomeWriter::codexFork(size_t index, const Project& project, const std::string& parentId,
                           const CodexWriter& parent) {
  // A source of its own, so that the rollouts are the same with forks or without.
  RandomSource random(seed_ ^ (0xf0c4000ULL + index) * 0x9e3779b97f4a7c15ULL);
  if (!random.chance(0.25) || parent.cuts().empty()) return;
  const int64_t start = parent.time() + random.between(kMinute, 2 * kDay);
  // A fork that would have less than an hour before latest_ is dropped, so a parent that ended
  // recently may get none.
  if (start + kHour > latest_) return;
  const CodexWriter::Cut& cut = parent.cuts()[random.below(parent.cuts().size())];
  // A real copy is needed, because log_ is cleared next and the fork is written into it.
  const std::string copy = log_.substr(0, cut.bytes);
  log_.clear();
  const std::string id = uuid(random);
  const bool subagent = random.chance(0.5);
  CodexWriter writer(log_, random, pool_, stats_, project.cwd, start, latest_);
  writer.setPace(8000);
  writer.setTextScale(textScale_);
  // This is the parent's model at its end, which can differ from the one in use at the cut.
  if (!models_.codex.empty()) writer.setModel(parent.model(), models_.codex);
  writer.fork(id, parentId, copy, cut, subagent, random.chance(0.5));
  // Measured from the end of the copied part, so however long the copy is, the fork adds at least
  // 20000 bytes of its own.
  const size_t target = log_.size() + static_cast<size_t>(random.between(20000, 200000));
  while (log_.size() < target) writer.turn(target);
  const std::filesystem::path path =
      out_ / ".codex" / "sessions" / dayFolder(start) / rolloutName(start, id);
  writeWholeFile(path, log_, writer.time());
  ++stats_.codexFiles;
  ++stats_.forkFiles;
  stats_.codexBytes += static_cast<int64_t>(log_.size());
}

void HomeWriter::statusFile() {
  // A source of its own, so the status file's draws do not depend on how many sessions were
  // written.
  RandomSource random(seed_ ^ 0x57a75ULL);
  writeClaudeStatusFile(out_, now_, random, projects_);
}

}  // namespace brimwell::bench
