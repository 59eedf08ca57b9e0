// Writes the lines of a Codex rollout: session meta, turn contexts, responses, token counts.
#include "bench/home/codex_writer.h"

#include <algorithm>

#include "bench/home/log_time.h"
#include "bench/home/number_text.h"
#include "bench/home/random_text.h"
#include "bench/json_escape.h"

namespace brimwell::bench {
namespace {

// The constructor draws from this list with a fixed weight for the first entry and below(3) + 1
// for the rest, and turn() draws with below(4), so a change in the number of entries must be
// carried into both draws.
constexpr std::array<std::string_view, 4> kCodexModels = {"gpt-6.2-sol", "gpt-6.3-astra",
                                                          "gpt-6.1-terra", "gpt-6-luna"};

}  // namespace

// The draws in the body are part of the output: reordering, adding or dropping one shifts what
// `random` gives afterwards, and the same seed then yields different bytes.
CodexWriter::CodexWriter(std::string& out, RandomSource& random, const TextPool& pool,
                         HomeStats& stats, std::string cwd, int64_t start, int64_t latest)
    : out_(out),
      random_(random),
      pool_(pool),
      stats_(stats),
      cwd_(std::move(cwd)),
      time_(start),
      latest_(latest) {
  // The first model gets 45 draws in 100 and the other three share the remaining 55 evenly. The
  // second draw happens only when the first one misses.
  model_ = kCodexModels[random_.below(100) < 45 ? 0 : random_.below(3) + 1];
  // Medium comes out half the time, high and low a quarter each, as the second draw splits what
  // the first leaves over.
  effort_ = random_.chance(0.5) ? "medium" : random_.chance(0.5) ? "high" : "low";
  // Tokens already in the prompt before the first response adds its own.
  context_ = random_.between(9000, 16000);
  // Both rate-limit levels are kept in tenths of a percent, so 600 here is written as 60.0
  // percent.
  primary_ = random_.between(0, 600);
  secondary_ = random_.between(50, 700);
}

// The id, the directory and the project name are appended as they are, so they must hold no
// character that JSON would need escaped. Both times on the session_meta line agree because the
// clock moves only after it.
void CodexWriter::meta(const std::string& id, size_t instructions, const std::string& project) {
  stamp("session_meta");
  out_ += R"({"id":")";
  out_ += id;
  out_ += R"(","timestamp":")";
  appendIso(out_, time_);
  out_ += R"(","cwd":")";
  out_ += cwd_;
  out_ += R"(","originator":"codex_cli_rs","cli_version":"0.71.0","instructions":null,)"
          R"("source":"cli","model_provider":"openai","base_instructions":{"text":")";
  text(instructions);
  out_ += R"("},"git":{"commit_hash":")";
  appendHex(out_, random_, 40);
  out_ += R"(","branch":"main","repository_url":"git@example.com:dev/)";
  out_ += project;
  out_ += ".git\"}}}\n";
  tick();
  stamp("response_item");
  // Inside the raw literals \n is a backslash and an n, the JSON escape, so the whole record stays
  // on one line of the log. Only the '\n' appended at the end breaks the line.
  out_ += R"({"type":"message","role":"user","content":[{"type":"input_text","text":)"
          R"("<environment_context>\n  <cwd>)";
  out_ += cwd_;
  out_ += R"(</cwd>\n  <approval_policy>on-request</approval_policy>\n  )"
          R"(<sandbox_mode>workspace-write</sandbox_mode>\n  )"
          R"(<network_access>restricted</network_access>\n  <shell>zsh</shell>\n)"
          R"(</environment_context>"}]}})";
  out_ += '\n';
}

// `copy` must not point into `out`, which grows while the copy is still being read. The order
// matters too: the totals are taken over after the copied lines, so the next response counts on
// from the cut.
void CodexWriter::fork(const std::string& id, const std::string& parentId, std::string_view copy,
                       const Cut& cut, bool subagent, bool marked) {
  stamp("session_meta");
  out_ += R"({"id":")";
  out_ += id;
  out_ += R"(","forked_from_id":")";
  out_ += parentId;
  out_ += R"(","timestamp":")";
  appendIso(out_, time_);
  out_ += R"(","cwd":")";
  out_ += cwd_;
  out_ += R"(","originator":"codex_cli_rs","cli_version":"0.130.0","source":)";
  // The source is an object naming the parent for a subagent, but a plain string for an ordinary
  // fork.
  if (subagent) {
    out_ += R"({"subagent":{"thread_spawn":{"parent_thread_id":")";
    out_ += parentId;
    out_ += R"(","depth":1}}})";
  } else {
    out_ += R"("cli")";
  }
  out_ += R"(,"model_provider":"openai"}})";
  out_ += '\n';
  // Every copied line keeps its content; only its time is the time of the copy.
  constexpr std::string_view kStamp = R"({"timestamp":")";
  while (!copy.empty()) {
    // The line keeps its newline, so nothing has to be added after it; a last piece without one
    // takes all that is left.
    const size_t end = copy.find('\n');
    const std::string_view line =
        copy.substr(0, end == std::string_view::npos ? copy.size() : end + 1);
    copy.remove_prefix(line.size());
    // kStamp is 14 characters long, so the search starts at the first character of the old time
    // and finds the quote that closes it. Everything from that quote on is kept. A line that does
    // not open with a timestamp is left out of the copy.
    const size_t rest = line.find('"', kStamp.size());
    if (!line.starts_with(kStamp) || rest == std::string_view::npos) continue;
    // Once the clock reaches latest_, the remaining copied lines share that time, so times may
    // repeat but do not run backwards.
    time_ = std::min(time_ + 1, latest_);
    out_ += kStamp;
    appendIso(out_, time_);
    out_ += line.substr(rest);
  }
  if (marked) {
    time_ = std::min(time_ + 1, latest_);
    stamp("event_msg");
    out_ += R"({"type":"thread_settings_applied","thread_id":")";
    out_ += id;
    out_ += R"(","thread_settings":{"model":")";
    out_ += model_;
    out_ += R"(","cwd":")";
    out_ += cwd_;
    out_ += "\"}}}\n";
  }
  // The fork did not go through the parent's responses, so without these totals its counters would
  // start again from 0. Clearing first_ lets its first response read from the cache.
  total_ = {cut.input, cut.cached, cut.output, cut.reasoning};
  first_ = false;
  // A pause of more than a second before the fork's own first line, which is all that marks
  // the end of the copy in a file of an older build.
  time_ = std::min(time_ + random_.between(2000, 30000), latest_);
}

// `target` is compared with the size of the whole of `out`, including what stood there before this
// turn, and is looked at only between responses. A turn can therefore end well past it.
void CodexWriter::turn(size_t target) {
  // One turn in ten comes after a break of 2 to 60 minutes on top of the usual gap.
  tick(random_.chance(0.1) ? random_.between(2, 60) * kMinute : 0);
  if (random_.chance(0.05)) {
    // The draw may land on the model already in use, so a switch does not have to change anything.
    if (switches_ != nullptr && !switches_->empty()) {
      model_ = (*switches_)[random_.below(switches_->size())];
    } else {
      model_ = kCodexModels[random_.below(4)];
    }
  }
  // The token_count records carry no model name. This line is what ties the responses after it to
  // model_, so it has to come before them and after the switch.
  stamp("turn_context");
  out_ += R"({"cwd":")";
  out_ += cwd_;
  out_ += R"(","approval_policy":"on-request","sandbox_policy":{"type":"workspace-write",)"
          R"("network_access":false,"exclude_tmpdir_env_var":false,"exclude_slash_tmp":false},)"
          R"("model":")";
  out_ += model_;
  out_ += R"(","effort":")";
  out_ += effort_;
  out_ += R"(","summary":"auto"}})";
  out_ += '\n';
  stamp("response_item");
  out_ += R"({"type":"message","role":"user","content":[{"type":"input_text","text":")";
  // The prompt is logged twice with the same text. Offsets are kept rather than pointers because
  // appending may move the buffer of out_.
  const size_t textFrom = out_.size();
  // Three prompts in four are short, 30 to 800 bytes, and the rest run from 1000 to 12000, both
  // before textScale_ is applied.
  const uint64_t kind = random_.below(100);
  text(kind < 75 ? random_.between(30, 800) : random_.between(1000, 12000));
  const size_t textTo = out_.size();
  out_ += "\"}]}}\n";
  stamp("event_msg");
  out_ += R"({"type":"user_message","message":")";
  out_.append(out_, textFrom, textTo - textFrom);
  out_ += R"(","images":[]}})";
  out_ += '\n';
  // A record without counters: it adds nothing to the totals and is no place to cut.
  if (random_.chance(0.1)) tokenCount(nullptr, nullptr);

  const int64_t responses = random_.spread(4, 0.8, 1, 40);
  for (int64_t i = 0; i < responses; ++i) {
    // The last response is an answer and asks for no tool, so a turn does not end on an open call.
    // With four planned and the target reached after two, the third becomes the answer and the
    // fourth is dropped.
    const bool last = i == responses - 1 || out_.size() >= target;
    response(last);
    if (last) break;
  }
}

void CodexWriter::tick(int64_t extra) {
  // The gap lies between a quarter and seven quarters of the mean, which keeps the average at the
  // mean: 8000 gives 2000 to 14000 ms. The cap holds every line at or before latest_.
  time_ = std::min(time_ + random_.between(meanGap_ / 4, meanGap_ * 7 / 4) + extra, latest_);
}

// Appends about `len` bytes of pool text, scaled.
void CodexWriter::text(size_t len) { pool_.append(out_, random_, scaledLength(len, textScale_)); }

// Opens the record and leaves it open after "payload": the caller appends the payload, the outer
// closing brace and the newline.
void CodexWriter::stamp(std::string_view type) {
  out_ += R"({"timestamp":")";
  appendIso(out_, time_);
  out_ += R"(","type":")";
  out_ += type;
  out_ += R"(","payload":)";
}

// The order is reasoning, answer or call, token_count, and then the output of the call. A cut is
// noted right after the token_count, so a copy that ends there holds the call but not its output.
void CodexWriter::response(bool last) {
  ++stats_.codexResponses;
  ++responses_;
  // Marks where this response begins, for the token estimate below.
  const size_t from = out_.size();
  tick();
  stamp("event_msg");
  out_ += R"({"type":"agent_reasoning","text":")";
  const size_t sumFrom = out_.size();
  text(static_cast<size_t>(random_.between(60, 400)));
  const size_t sumTo = out_.size();
  out_ += "\"}}\n";
  time_ = std::min(time_ + 10, latest_);
  stamp("response_item");
  out_ += R"({"type":"reasoning","summary":[{"type":"summary_text","text":")";
  out_.append(out_, sumFrom, sumTo - sumFrom);
  out_ += R"("}],"content":null,"encrypted_content":"gAAAAAB)";
  appendBase64(
      out_, random_,
      scaledLength(static_cast<size_t>(random_.spread(900, 0.8, 200, 12000)) * 4, textScale_));
  out_ += "\"}}\n";
  time_ = std::min(time_ + 500, latest_);
  // Drawn for answers as well, which do not use it. A call and its output carry the same id, which
  // is how a reader pairs them.
  const std::string call = token(random_, "call_", 24);
  int kind = 0;  // 0 answer, 1 shell, 2 patch
  if (!last) kind = random_.chance(0.7) ? 1 : 2;
  stamp("response_item");
  if (kind == 0) {
    out_ += R"({"type":"message","role":"assistant","content":[{"type":"output_text","text":")";
    const size_t textFrom = out_.size();
    text(static_cast<size_t>(random_.spread(900, 1.0, 40, 12000)));
    const size_t textTo = out_.size();
    out_ += "\"}]}}\n";
    time_ = std::min(time_ + 1, latest_);
    stamp("event_msg");
    out_ += R"({"type":"agent_message","message":")";
    out_.append(out_, textFrom, textTo - textFrom);
    out_ += "\"}}\n";
  } else if (kind == 1) {
    // The arguments are JSON inside a JSON string, so their quotes are written as \" and the
    // phrase and directory sit two levels deep.
    out_ += R"({"type":"function_call","name":"shell","arguments":"{\"command\":[\"bash\",)"
            R"(\"-lc\",\")";
    TextPool::phrase(out_, random_, static_cast<int>(random_.between(2, 12)));
    out_ += R"(\"],\"workdir\":\")";
    out_ += cwd_;
    out_ += R"(\",\"timeout_ms\":120000}","call_id":")";
    out_ += call;
    out_ += "\"}}\n";
  } else {
    out_ += R"({"type":"custom_tool_call","status":"completed","call_id":")";
    out_ += call;
    out_ +=
        R"(","name":"apply_patch","input":"*** Begin Patch\n*** Update File: src/main.rs\n@@\n)";
    text(static_cast<size_t>(random_.spread(1800, 0.9, 100, 30000)));
    out_ += R"(\n*** End Patch"}})";
    out_ += '\n';
  }

  // Counters: the prompt is the whole context; most of it was cached.
  Counter step;
  // New tokens are estimated from the bytes this response has written so far, one per eight, plus
  // a random part: 8000 bytes and a draw of 500 give 1500. Tool output is written later and is not
  // in the measure.
  const int64_t fresh = static_cast<int64_t>(out_.size() - from) / 8 + random_.between(100, 2500);
  // The cached count below is taken from context_ without `fresh`, so it stays under the input,
  // and is rounded down to a multiple of 64: a context of 12000 at 90 percent is 10800, which
  // becomes 10752.
  step.input = context_ + fresh;
  // The first request of a session and one after a cache expiry read nothing from cache.
  step.cached =
      first_ || random_.chance(0.06) ? 0 : context_ * random_.between(85, 100) / 100 / 64 * 64;
  first_ = false;
  step.output = random_.spread(500, 1.0, 8, 30000);
  // Reasoning is a share of the output, at most 80 percent, and not an addition to it.
  step.reasoning = step.output * random_.between(0, 80) / 100;
  // The answer becomes part of the next prompt, so the following input grows by both.
  context_ += fresh + step.output;
  if (context_ > 240000) context_ = random_.between(15000, 40000);  // compacted
  // Each response adds its whole prompt again, so the running input total grows far faster than
  // the context.
  total_.input += step.input;
  total_.cached += step.cached;
  total_.output += step.output;
  total_.reasoning += step.reasoning;
  time_ = std::min(time_ + 50, latest_);
  // Usage only rises, by at most 0.4 points here and 0.1 below, and stops at 1000, which is 100.0
  // percent.
  primary_ = std::min<int64_t>(primary_ + random_.between(0, 4), 1000);
  secondary_ = std::min<int64_t>(secondary_ + random_.between(0, 1), 1000);
  const size_t lineFrom = out_.size();
  tokenCount(&total_, &step);
  // The repeat is a byte-for-byte copy with the same totals, and neither the response counters nor
  // total_ move for it.
  if (random_.chance(0.05)) out_.append(out_, lineFrom, out_.size() - lineFrom);  // written twice
  // Taken after a possible repeat, so a copy up to this cut holds both records.
  cuts_.push_back({out_.size(), total_.input, total_.cached, total_.output, total_.reasoning});

  if (kind != 0) {
    tick();
    stamp("response_item");
    if (kind == 1) {
      out_ += R"({"type":"function_call_output","call_id":")";
      out_ += call;
      out_ += R"(","output":"{\"output\":\")";
      // Output that is itself JSON text inside a JSON string: escape the escapes.
      std::string inner;
      pool_.append(
          inner, random_,
          scaledLength(static_cast<size_t>(random_.spread(1500, 1.4, 10, 400000)), textScale_));
      appendEscaped(out_, inner);
      out_ += R"(\",\"metadata\":{\"exit_code\":0,\"duration_seconds\":)";
      appendTenths(out_, random_.between(1, 900));
      out_ += R"(}}"}})";
      out_ += '\n';
    } else {
      out_ += R"({"type":"custom_tool_call_output","call_id":")";
      out_ += call;
      out_ += R"(","output":"Success. Updated the following files:\nM src/main.rs\n"}})";
      out_ += '\n';
    }
  }
}

// The total is input plus output, because the cached and reasoning counts are already parts of
// those two.
void CodexWriter::counter(const Counter& c) {
  out_ += R"({"input_tokens":)";
  appendInt(out_, c.input);
  out_ += R"(,"cached_input_tokens":)";
  appendInt(out_, c.cached);
  out_ += R"(,"output_tokens":)";
  appendInt(out_, c.output);
  out_ += R"(,"reasoning_output_tokens":)";
  appendInt(out_, c.reasoning);
  out_ += R"(,"total_tokens":)";
  appendInt(out_, c.input + c.output);
  out_ += '}';
}

// With a null `total` the info is null and `last` is not looked at; otherwise both must be set.
// The rate limits are written either way.
void CodexWriter::tokenCount(const Counter* total, const Counter* last) {
  stamp("event_msg");
  out_ += R"({"type":"token_count","info":)";
  if (total == nullptr) {
    out_ += "null";
  } else {
    out_ += R"({"total_token_usage":)";
    counter(*total);
    out_ += R"(,"last_token_usage":)";
    counter(*last);
    out_ += R"(,"model_context_window":272000})";
  }
  // Windows reset on fixed five-hour and weekly boundaries.
  const int64_t now = time_ / kSecond;
  out_ += R"(,"rate_limits":{"limit_id":"codex","limit_name":null,"primary":{"used_percent":)";
  appendTenths(out_, primary_);
  out_ += R"(,"window_minutes":300,"resets_at":)";
  // The next multiple of 18000 seconds strictly after now: both 36000 and 40000 give 54000.
  appendInt(out_, (now / 18000 + 1) * 18000);
  out_ += R"(},"secondary":{"used_percent":)";
  appendTenths(out_, secondary_);
  out_ += R"(,"window_minutes":10080,"resets_at":)";
  // Weeks are counted from the start of 1970, a Thursday, so this reset falls on Thursday at
  // midnight UTC.
  appendInt(out_, (now / 604800 + 1) * 604800);
  out_ += R"(},"credits":null,"plan_type":"pro"}}})";
  out_ += '\n';
}

}  // namespace brimwell::bench
