// Writes the lines of a Claude Code session log: user turns, tool round trips, responses.
#include "bench/home/claude_writer.h"

#include <algorithm>

#include "bench/home/log_time.h"
#include "bench/home/number_text.h"
#include "bench/home/random_text.h"

namespace brimwell::bench {
namespace {

// Writes a synthetic session log as JSON lines appended to a string the caller owns. A turn is a
// user prompt, some rounds of tool call and tool result, and a closing response; the smaller
// methods append pieces of those lines. The methods share a clock that stops at a latest time, the
// uuid of the last linked line, which the next one names as its parent, and a running context size
// from which the token counts are made. Content, ids and sizes come from one random source, so the
// order of draws fixes the bytes and must be kept when editing.
constexpr std::array<std::string_view, 4> kClaudeModels = {"claude-opus-4-7", "claude-sonnet-5-5",
                                                           "claude-haiku-5-5", "claude-fable-5"};
// The date is drawn independently of the model, so any suffix can follow any name.
constexpr std::array<std::string_view, 4> kClaudeDates = {"-20261101", "-20260915", "-20261001",
                                                          "-20260820"};
constexpr std::array<std::string_view, 6> kSourceDirs = {"src", "src/index", "lib",
                                                         "app", "tests",     "src/readers"};
constexpr std::array<std::string_view, 6> kExtensions = {".ts", ".py", ".rs", ".cpp", ".go", ".md"};

}  // namespace

ClaudeWriter::ClaudeWriter(std::string& out, RandomSource& random, const TextPool& pool,
                           HomeStats& stats, ClaudeSource source, int64_t start, int64_t latest)
    : out_(out),
      random_(random),
      pool_(pool),
      stats_(stats),
      source_(std::move(source)),
      time_(start),
      latest_(latest) {
  // Sets which cache lifetime the session's cache writes are normally booked under; response()
  // turns this into token counts.
  ttl1h_ = random_.chance(0.65);
  context_ = random_.between(9000, 26000);
  std::string_view base = kClaudeModels[pickModel()];
  model_ = base;
  // One session in five uses a dated name, such as claude-opus-4-7-20260915, for its whole length
  // unless the model is set again.
  if (random_.chance(0.2)) model_ += random_.pick(kClaudeDates);
}

// A summary has no header, time or uuid of its own and leaves parent_ alone, so it does not join
// the chain of lines.
void ClaudeWriter::summary(std::string_view leaf) {
  out_ += R"({"type":"summary","summary":")";
  TextPool::phrase(out_, random_, static_cast<int>(random_.between(3, 9)));
  out_ += R"(","leafUuid":")";
  out_ += leaf;
  out_ += "\"}\n";
}

// `target` is a length of the whole output string, not of this turn. It is tested only between
// tool rounds, so the prompt and the closing response are written even past it, and the last round
// may overshoot.
void ClaudeWriter::turn(size_t target) {
  // Drawn ahead of the prompt line because the snapshot, which is written first, refers to it.
  const std::string promptId = uuid(random_);
  if (source_.agentId.empty()) snapshot(promptId);
  tick();
  header();
  out_ += R"(,"type":"user","message":{"role":"user","content":")";
  // Of 100 values, 70 give a short prompt, 25 a longer one and 5 a very long one: 94 still means
  // 1000 to 6000 bytes, 95 means at least 10000, before scaling.
  const uint64_t kind = random_.below(100);
  text(kind < 70   ? random_.between(40, 700)
       : kind < 95 ? random_.between(1000, 6000)
                   : random_.between(10000, 60000));
  out_ += R"("},"uuid":")";
  out_ += promptId;
  out_ += R"(","timestamp":")";
  appendIso(out_, time_);
  out_ += "\"}\n";
  parent_ = promptId;

  // Zero rounds is a valid turn: a prompt answered at once by the closing response.
  const int64_t rounds = std::min<int64_t>(random_.spread(3, 0.9, 0, 40), 40);
  for (int64_t i = 0; i < rounds && out_.size() < target; ++i) {
    if (random_.chance(0.004)) synthetic();
    const ClaudeTool tool = pickTool();
    // The id ties the call to the progress lines and the result that follow, so this order has to
    // stay.
    const std::string toolId = response(tool);
    if (tool == ClaudeTool::kTask && source_.agentId.empty()) progress(toolId);
    toolResult(tool, toolId, target);
  }
  response(ClaudeTool::kNone);
  // Three turns in a hundred are followed by a pause of 5 to 90 minutes, added to the usual gap
  // and still held to the latest time.
  if (random_.chance(0.03)) tick(random_.between(5, 90) * kMinute);
}

// Writes one response as one line per content block. The lines share the message id, request id
// and input counts, and each has its own uuid and time. Returns the id of the tool call, or an
// empty string for kNone.
std::string ClaudeWriter::response(ClaudeTool tool, bool oneLine) {
  ++stats_.claudeResponses;
  ++responses_;
  const std::string id = token(random_, "msg_01", 22);
  const std::string request = token(random_, "req_011C", 20);
  std::string toolId;
  // Content blocks, one per line: [thinking] [text] [tool_use].
  std::array<int, 3> blocks{};
  int n = 0;
  if (!oneLine && random_.chance(0.55)) blocks[n++] = 0;
  // Without a tool there is always a text block, and with one there is always a tool_use block, so
  // n is at least 1 and a tool call comes last. oneLine removes only the thinking block.
  if (tool == ClaudeTool::kNone || random_.chance(0.3)) blocks[n++] = 1;
  if (tool != ClaudeTool::kNone) blocks[n++] = 2;

  std::string_view model = model_;
  // The other model applies to this response alone; model_ keeps its value for the next.
  if (random_.chance(0.06)) model = occasional_;
  // Prompt tokens: the context read from cache, plus what was added since the last response.
  const int64_t fresh = std::min<int64_t>(
      static_cast<int64_t>(out_.size() - sizeSeen_) / 4 + random_.between(40, 900), 60000);
  // Marks where this response begins, so the next one counts all text logged from here on, these
  // lines included, at four bytes a token. If 8000 bytes are added, `fresh` is 2000 plus 40 to
  // 900, with a ceiling of 60000.
  sizeSeen_ = out_.size();
  // The first response has nothing cached and writes the whole context. Later ones read the
  // context and write only what is new: with a context of 20000 and 500 fresh tokens, read is
  // 20000 and created 500.
  int64_t read = first_ ? 0 : context_;
  int64_t created = first_ ? context_ : fresh;
  if (!first_ && random_.chance(0.04)) {  // cache expired: everything written again
    created = context_ + fresh;
    read = 0;
  }
  first_ = false;
  context_ += fresh;
  // The counts of this response are already fixed, so the smaller context shows from the next
  // response on.
  if (context_ > 175000) context_ = random_.between(20000, 45000);  // compacted
  const int64_t input = random_.chance(0.04) ? random_.between(100, 6000) : random_.between(1, 12);
  // h1 is the part of `created` with the one-hour lifetime and must stay within 0 and `created`,
  // as usage() subtracts it to get the five-minute part. One response in twenty splits the two at
  // random.
  int64_t h1 = ttl1h_ ? created : 0;
  if (random_.chance(0.05)) h1 = random_.between(0, created);
  // A streamed response shows a small provisional output count on its earlier lines and the full
  // count on the last one, which needs at least two lines.
  const bool streamed = n > 1 && random_.chance(0.25);

  // Output tokens follow the planned block sizes, so every line can carry its usage as it
  // is written.
  std::array<size_t, 3> sizes{};
  int64_t planned = 0;
  for (int i = 0; i < n; ++i) {
    sizes[i] = blocks[i] == 0   ? random_.spread(1500, 1.0, 80, 30000)
               : blocks[i] == 1 ? random_.spread(700, 1.1, 20, 20000)
                                : random_.spread(1800, 1.1, 60, 60000);
    planned += static_cast<int64_t>(sizes[i]);
  }
  // Counts one token per 3.6 planned bytes: 3600 bytes give 1000, plus 0 to 200. The planned sizes
  // are taken before textScale_ applies, so shortening the text does not lower the token count.
  const int64_t output = std::max<int64_t>(1, planned * 10 / 36 + random_.between(0, 200));

  for (int i = 0; i < n; ++i) {
    tick();
    const bool last = i == n - 1;
    const std::string lineId = uuid(random_);
    header();
    out_ += R"(,"message":{"id":")";
    out_ += id;
    out_ += R"(","type":"message","role":"assistant","model":")";
    out_ += model;
    out_ += R"(","content":[)";
    if (blocks[i] == 0) {
      out_ += R"({"type":"thinking","thinking":")";
      text(sizes[i]);
      out_ += R"(","signature":")";
      appendBase64(out_, random_,
                   scaledLength(static_cast<size_t>(random_.between(100, 600)) * 4, textScale_));
      out_ += "\"}";
    } else if (blocks[i] == 1) {
      out_ += R"({"type":"text","text":")";
      text(sizes[i]);
      out_ += "\"}";
    } else {
      toolId = token(random_, "toolu_01", 22);
      toolUse(tool, toolId, sizes[i]);
    }
    out_ += R"(],"stop_reason":)";
    // Only the last line gives a stop reason; the earlier ones have null.
    out_ += !last ? "null" : tool == ClaudeTool::kNone ? "\"end_turn\"" : "\"tool_use\"";
    out_ += R"(,"stop_sequence":null,"usage":)";
    usage(input, created, read, h1, streamed && !last ? random_.between(1, 30) : output);
    out_ += R"(},"requestId":")";
    out_ += request;
    out_ += R"(","type":"assistant","uuid":")";
    out_ += lineId;
    out_ += R"(","timestamp":")";
    appendIso(out_, time_);
    out_ += "\"}\n";
    // Set after header() has used the old value, so each line points to the one before it.
    parent_ = lineId;
  }
  return toolId;
}

// A placeholder reply with zero usage. It takes part in the parent chain but adds nothing to the
// response counts or the context.
void ClaudeWriter::synthetic() {
  tick();
  const std::string lineId = uuid(random_);
  header();
  out_ += R"(,"message":{"id":")";
  out_ += uuid(random_);
  out_ += R"(","container":null,"model":"<synthetic>","role":"assistant","stop_reason":)"
          R"("stop_sequence","stop_sequence":"","type":"message","usage":{"input_tokens":0,)"
          R"("output_tokens":0,"cache_creation_input_tokens":0,"cache_read_input_tokens":0,)"
          R"("server_tool_use":{"web_search_requests":0,"web_fetch_requests":0},)"
          R"("service_tier":null,"cache_creation":{"ephemeral_1h_input_tokens":0,)"
          R"("ephemeral_5m_input_tokens":0}},"content":[{"type":"text","text":)"
          R"("No response requested."}]},"type":"assistant","uuid":")";
  out_ += lineId;
  out_ += R"(","timestamp":")";
  appendIso(out_, time_);
  out_ += R"(","isApiErrorMessage":false})";
  out_ += '\n';
  parent_ = lineId;
}

// Returns an index into kClaudeModels with weights 40, 30, 10 and 20: a draw of 39 gives 0, 40
// gives 1, 70 gives 2 and 80 gives 3.
size_t ClaudeWriter::pickModel() {
  const uint64_t x = random_.below(100);
  return x < 40 ? 0 : x < 70 ? 1 : x < 80 ? 2 : 3;
}

// A subagent only reads, greps and runs commands, so it starts no further subagents. A main
// session draws Edit 22, Write 8, Bash 25, Read 27, Grep 13 and Task 5 times in a hundred.
ClaudeTool ClaudeWriter::pickTool() {
  const uint64_t x = random_.below(100);
  if (!source_.agentId.empty())
    return x < 45 ? ClaudeTool::kRead : x < 75 ? ClaudeTool::kGrep : ClaudeTool::kBash;
  return x < 22   ? ClaudeTool::kEdit
         : x < 30 ? ClaudeTool::kWrite
         : x < 55 ? ClaudeTool::kBash
         : x < 82 ? ClaudeTool::kRead
         : x < 95 ? ClaudeTool::kGrep
                  : ClaudeTool::kTask;
}

// The gap runs from a quarter to seven quarters of meanGap_ and so averages meanGap_: a mean of
// 8000 gives 2000 to 14000. Once latest_ is reached, further lines all carry that same time.
void ClaudeWriter::tick(int64_t extra) {
  time_ = std::min(time_ + random_.between(meanGap_ / 4, meanGap_ * 7 / 4) + extra, latest_);
}

// Appends about `len` bytes of pool text, scaled.
void ClaudeWriter::text(size_t len) { pool_.append(out_, random_, scaledLength(len, textScale_)); }

// Opens the line's JSON object and leaves it open with no trailing comma, so the caller continues
// with a comma and closes the object. The source's strings are copied unescaped and must already
// be valid inside JSON.
void ClaudeWriter::header() {
  out_ += R"({"parentUuid":)";
  // Only a line with no predecessor has a null parent.
  if (parent_.empty()) {
    out_ += "null";
  } else {
    out_ += '"';
    out_ += parent_;
    out_ += '"';
  }
  out_ += R"(,"isSidechain":)";
  // A non-empty agent id is what marks the log as a subagent's, here and in the other methods.
  out_ += source_.agentId.empty() ? "false" : "true";
  out_ += R"(,"userType":"external","cwd":")";
  out_ += source_.cwd;
  out_ += R"(","sessionId":")";
  out_ += source_.sessionId;
  out_ += R"(","version":")";
  out_ += source_.version;
  out_ += R"(","gitBranch":")";
  out_ += source_.branch;
  out_ += '"';
  if (!source_.agentId.empty()) {
    out_ += R"(,"agentId":")";
    out_ += source_.agentId;
    out_ += '"';
  }
}

// Has no uuid and leaves parent_ alone, so the prompt after it still links to the line before the
// snapshot.
void ClaudeWriter::snapshot(const std::string& messageId) {
  out_ += R"({"type":"file-history-snapshot","messageId":")";
  out_ += messageId;
  out_ += R"(","snapshot":{"messageId":")";
  out_ += messageId;
  out_ += R"(","trackedFileBackups":{)";
  // Counts down so that `i > 1` tells whether another entry, and thus a comma, follows. Zero
  // entries leave an empty object.
  for (int64_t i = random_.between(0, 4); i > 0; --i) {
    out_ += '"';
    filePath(false);
    out_ += R"(":{"backupFileName":")";
    appendBase62(out_, random_, 16);
    out_ += "@v";
    // One draw serves both the backup's name and its version field, which must agree.
    const int64_t version = random_.between(1, 9);
    appendInt(out_, version);
    out_ += R"(","version":)";
    appendInt(out_, version);
    out_ += R"(,"backupTime":")";
    appendIso(out_, time_ - random_.between(1, 600) * kSecond);
    out_ += "\"}";
    if (i > 1) out_ += ',';
  }
  out_ += R"(},"timestamp":")";
  appendIso(out_, time_);
  out_ += R"("},"isSnapshotUpdate":false})";
  out_ += '\n';
}

// Each call draws a new path, so two calls need not name the same file.
void ClaudeWriter::filePath(bool absolute) {
  if (absolute) {
    out_ += source_.cwd;
    out_ += '/';
  }
  out_ += random_.pick(kSourceDirs);
  out_ += '/';
  out_ += TextPool::word(random_);
  out_ += random_.pick(kExtensions);
}

// `created` is the total of both cache lifetimes: 3000 with an h1 of 1000 is written as 2000 for
// five minutes and 1000 for one hour. Writes a complete object, closing brace included.
void ClaudeWriter::usage(int64_t input, int64_t created, int64_t read, int64_t h1, int64_t output) {
  out_ += R"({"input_tokens":)";
  appendInt(out_, input);
  out_ += R"(,"cache_creation_input_tokens":)";
  appendInt(out_, created);
  out_ += R"(,"cache_read_input_tokens":)";
  appendInt(out_, read);
  out_ += R"(,"cache_creation":{"ephemeral_5m_input_tokens":)";
  appendInt(out_, created - h1);
  out_ += R"(,"ephemeral_1h_input_tokens":)";
  appendInt(out_, h1);
  out_ += R"(},"output_tokens":)";
  appendInt(out_, output);
  out_ += R"(,"service_tier":"standard"})";
}

// The usage a subagent reports: a few input tokens, cache writes and reads, and an output count
// in [outputLo, outputHi]. Drawn from the last counter to the first, in statements of their own:
// the order of draws fixes the bytes, and the order in which a compiler evaluates function
// arguments is its own choice.
void ClaudeWriter::subagentUsage(int64_t outputLo, int64_t outputHi) {
  const int64_t output = random_.between(outputLo, outputHi);
  const int64_t read = random_.between(1000, 50000);
  const int64_t created = random_.between(100, 5000);
  const int64_t input = random_.between(1, 9);
  // An h1 of zero books all cache writes under the five-minute lifetime.
  usage(input, created, read, 0, output);
}

void ClaudeWriter::toolUse(ClaudeTool tool, const std::string& id, size_t size) {
  // Indexed by the number of the ClaudeTool value, so a change in that enum's order needs the same
  // change here.
  static constexpr std::array<std::string_view, 7> kNames = {"",     "Edit", "Write", "Bash",
                                                             "Read", "Grep", "Task"};
  out_ += R"({"type":"tool_use","id":")";
  out_ += id;
  out_ += R"(","name":")";
  out_ += kNames[static_cast<int>(tool)];
  out_ += R"(","input":{)";
  switch (tool) {
    case ClaudeTool::kEdit:
      out_ += R"("file_path":")";
      filePath(true);
      out_ += R"(","old_string":")";
      // The two halves together make up the planned size on which response() based its output
      // tokens.
      text(size / 2);
      out_ += R"(","new_string":")";
      text(size / 2);
      out_ += '"';
      break;
    case ClaudeTool::kWrite:
      out_ += R"("file_path":")";
      filePath(true);
      out_ += R"(","content":")";
      text(size * 2);
      out_ += '"';
      break;
    case ClaudeTool::kBash:
      out_ += R"("command":")";
      // The command's length has its own draw; `size` is not used for this tool.
      text(static_cast<size_t>(random_.between(20, 300)));
      out_ += R"(","description":")";
      TextPool::phrase(out_, random_, static_cast<int>(random_.between(2, 7)));
      out_ += '"';
      break;
    case ClaudeTool::kRead:
      out_ += R"("file_path":")";
      filePath(true);
      out_ += '"';
      break;
    case ClaudeTool::kGrep:
      out_ += R"("pattern":")";
      TextPool::phrase(out_, random_, 2);
      out_ += R"(","path":")";
      out_ += source_.cwd;
      out_ += R"(","output_mode":"content"})";
      out_ += "}";
      // Both closing braces are already written, so breaking out to the shared ending would add
      // two too many.
      return;
    case ClaudeTool::kTask:
      out_ += R"("description":")";
      TextPool::phrase(out_, random_, 4);
      out_ += R"(","prompt":")";
      text(size);
      out_ += R"(","subagent_type":"general-purpose")";
      break;
    // Not reached from response(), which calls this only when there is a tool.
    case ClaudeTool::kNone:
      break;
  }
  out_ += "}}";
}

// The tool's answer: a user line whose content repeats, in "toolUseResult", much of what
// the model sees. Some reads return a screenshot or picture as base64.
void ClaudeWriter::toolResult(ClaudeTool tool, const std::string& toolId, size_t target) {
  tick();
  const std::string lineId = uuid(random_);
  header();
  out_ += R"(,"type":"user","message":{"role":"user","content":[{"tool_use_id":")";
  out_ += toolId;
  out_ += R"(","type":"tool_result","content":)";
  // Held at zero once the target is passed, since the unsigned subtraction would wrap to a huge
  // number. An image is written only if its one or two copies fit in this room with more than 8192
  // bytes to spare.
  const size_t left = target > out_.size() ? target - out_.size() : 0;
  // The length in base64 characters, 102400 to 2097152 before scaling.
  const size_t image =
      scaledLength(static_cast<size_t>(random_.between(25, 512)) * 4096, textScale_);
  // Drawn for every tool, not just for images; moving it into the branch would shift all later
  // draws.
  const bool twice = random_.chance(0.5);
  // Shorter texts come with rarer images: at a tenth of the length, a tenth as many.
  if (tool == ClaudeTool::kRead && random_.chance(0.12 * textScale_) &&
      left > image * (twice ? 2 : 1) + 8192) {
    const bool png = random_.chance(0.7);
    out_ += R"([{"type":"image","source":{"type":"base64","media_type":")";
    out_ += png ? "image/png" : "image/jpeg";
    out_ += R"(","data":")";
    // Kept as an offset because appending may move the string's buffer, which would leave a
    // pointer dangling.
    const size_t from = out_.size();
    out_ += png ? "iVBORw0KGgoAAAANSUhEUgAA" : "/9j/4AAQSkZJRgABAQAAAQABAAD";
    // The fixed opening counts towards the image's length, so only the rest is requested.
    appendBase64(out_, random_, image - (out_.size() - from));
    const size_t to = out_.size();
    out_ += R"("}}]}]},"uuid":")";
    out_ += lineId;
    out_ += R"(","timestamp":")";
    appendIso(out_, time_);
    out_ += R"(","toolUseResult":{"type":"image","file":{)";
    if (twice) {
      out_ += R"("base64":")";
      // std::string allows appending a part of itself, even when the buffer has to grow.
      out_.append(out_, from, to - from);
      out_ += R"(",)";
    }
    out_ += R"("type":")";
    out_ += png ? "image/png" : "image/jpeg";
    out_ += R"(","originalSize":)";
    // Four base64 characters hold three bytes, so 409600 characters are reported as 307200.
    appendInt(out_, static_cast<int64_t>(image * 3 / 4));
    out_ += "}}}\n";
    ++stats_.images;
    // Counts base64 characters rather than decoded bytes, and both copies when there are two.
    stats_.imageBytes += static_cast<int64_t>(image * (twice ? 2 : 1));
    parent_ = lineId;
    return;
  }
  const size_t size = static_cast<size_t>(tool == ClaudeTool::kEdit || tool == ClaudeTool::kWrite
                                              ? random_.spread(200, 1.0, 40, 4000)
                                              : random_.spread(2500, 1.3, 20, 250000));
  out_ += '"';
  // `from` and `to` mark the result text, so that the branches below can repeat it exactly without
  // drawing new text.
  const size_t from = out_.size();
  text(size);
  const size_t to = out_.size();
  out_ += R"("}]},"uuid":")";
  out_ += lineId;
  out_ += R"(","timestamp":")";
  appendIso(out_, time_);
  out_ += R"(","toolUseResult":)";
  switch (tool) {
    case ClaudeTool::kRead:
      out_ += R"({"type":"text","file":{"filePath":")";
      filePath(true);
      out_ += R"(","content":")";
      out_.append(out_, from, to - from);
      out_ += R"(","numLines":)";
      // Assumes 40 bytes a line: a size of 2500 gives 63. The size is the one before scaling.
      appendInt(out_, static_cast<int64_t>(size / 40 + 1));
      out_ += R"(,"startLine":1,"totalLines":)";
      appendInt(out_, static_cast<int64_t>(size / 40 + 1));
      out_ += "}}";
      break;
    case ClaudeTool::kEdit:
      out_ += R"({"filePath":")";
      filePath(true);
      out_ += R"(","originalFile":")";
      // An edit returns the file's earlier content, drawn separately, instead of repeating the
      // result text.
      text(static_cast<size_t>(random_.spread(3000, 1.0, 100, 80000)));
      out_ += R"(","structuredPatch":[{"oldStart":1,"oldLines":3,"newStart":1,"newLines":4,)"
              R"("lines":[")";
      text(200);
      out_ += R"("]}],"userModified":false,"replaceAll":false})";
      break;
    case ClaudeTool::kTask:
      out_ += R"({"status":"completed","prompt":")";
      TextPool::phrase(out_, random_, 6);
      out_ += R"(","content":[{"type":"text","text":")";
      out_.append(out_, from, to - from);
      out_ += R"("}],"totalDurationMs":)";
      appendInt(out_, random_.between(5000, 400000));
      out_ += R"(,"totalTokens":)";
      appendInt(out_, random_.between(5000, 90000));
      out_ += R"(,"totalToolUseCount":)";
      appendInt(out_, random_.between(1, 30));
      out_ += R"(,"usage":)";
      subagentUsage(50, 3000);
      out_ += '}';
      break;
    // Bash, Grep and Write results all take this form, with the text repeated as standard output.
    default:
      out_ += R"({"stdout":")";
      out_.append(out_, from, to - from);
      out_ += R"(","stderr":"","interrupted":false,"isImage":false})";
  }
  out_ += "}\n";
  parent_ = lineId;
}

// What a running subagent reports back to the parent session: nested assistant messages
// with usage inside a line of another type.
void ClaudeWriter::progress(const std::string& toolId) {
  // One agent id covers all the messages of this call, as they come from the same subagent.
  const std::string agent = hexId(random_, 7);
  for (int64_t i = random_.between(1, 4); i > 0; --i) {
    tick();
    // This uuid belongs to the outer line and becomes the next parent; the nested message gets a
    // different one further down.
    const std::string lineId = uuid(random_);
    header();
    out_ += R"(,"type":"progress","data":{"message":{"type":"assistant","message":{"model":")";
    out_ += model_;
    out_ += R"(","id":")";
    out_ += token(random_, "msg_01", 22);
    out_ += R"(","type":"message","role":"assistant","content":[{"type":"text","text":")";
    text(static_cast<size_t>(random_.between(50, 1500)));
    out_ += R"("}],"stop_reason":null,"stop_sequence":null,"usage":)";
    // These tokens appear only inside the progress line: neither the response counts nor the
    // session's context include them.
    subagentUsage(1, 900);
    out_ += R"(},"requestId":")";
    out_ += token(random_, "req_011C", 20);
    out_ += R"(","uuid":")";
    out_ += uuid(random_);
    out_ += R"(","timestamp":")";
    appendIso(out_, time_);
    out_ += R"("},"type":"agent_progress","prompt":"","agentId":")";
    out_ += agent;
    out_ += R"("},"toolUseID":"agent_msg_)";
    appendBase62(out_, random_, 24);
    out_ += R"(","parentToolUseID":")";
    out_ += toolId;
    out_ += R"(","uuid":")";
    out_ += lineId;
    out_ += R"(","timestamp":")";
    appendIso(out_, time_);
    out_ += "\"}\n";
    parent_ = lineId;
  }
}

}  // namespace brimwell::bench
