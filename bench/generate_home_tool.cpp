// Writes a deterministic home of Claude Code and Codex session logs, sized for benchmarks.
//
//   generate_home --size <N>(KB|MB|GB) --out <dir> [--seed S] [--now <ISO time>]
//   generate_home --append-one <dir>
//
// The same arguments always give a byte-identical tree (names, contents and modification
// times). Sizes are binary: 1 MB = 2^20 bytes. About 65% of the bytes are Claude Code logs
// (sessions, resumed sessions, subagent logs, base64 images in tool results) and 35% Codex
// rollouts (15% of them archived). File sizes follow a log-normal spread with a long tail.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/json_escape.h"

namespace brimwell {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kSecond = 1000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

// ---- Random numbers: xoshiro256** seeded through splitmix64 ------------------------------

uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

class Rng {
 public:
  explicit Rng(uint64_t seed) {
    for (auto& w : s_) w = splitmix64(seed);
  }
  uint64_t next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }
  // Uniform in [0, n); the modulo bias is irrelevant at these ranges.
  uint64_t below(uint64_t n) { return n == 0 ? 0 : next() % n; }
  // Uniform in [lo, hi], both included.
  int64_t between(int64_t lo, int64_t hi) {
    return hi <= lo ? lo : lo + static_cast<int64_t>(below(static_cast<uint64_t>(hi - lo) + 1));
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  bool chance(double p) { return unit() < p; }
  double normal() {
    const double u1 = std::max(unit(), 1e-300);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * unit());
  }
  // Log-normal around `median`, clamped to [lo, hi].
  int64_t spread(double median, double sigma, int64_t lo, int64_t hi) {
    const double v = median * std::exp(sigma * normal());
    return std::clamp(static_cast<int64_t>(v), lo, hi);
  }
  template <class T, size_t N>
  const T& pick(const std::array<T, N>& a) {
    return a[below(N)];
  }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4];
};

// ---- Small text helpers --------------------------------------------------------------------

void appendInt(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// A percentage kept in tenths, written with one decimal ("36.3").
void appendTenths(std::string& out, int64_t tenths) {
  appendInt(out, tenths / 10);
  out += '.';
  out += static_cast<char>('0' + tenths % 10);
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBase62[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr char kHex[] = "0123456789abcdef";

// `n` characters of base64 from the generator, ten characters per 64-bit draw.
void appendBase64(std::string& out, Rng& rng, size_t n) {
  size_t at = out.size();
  out.resize(at + n);
  char* p = out.data() + at;
  while (n > 0) {
    uint64_t x = rng.next();
    const size_t k = std::min<size_t>(n, 10);
    for (size_t i = 0; i < k; ++i, x >>= 6) *p++ = kBase64[x & 63];
    n -= k;
  }
}

void appendAlphabet(std::string& out, Rng& rng, size_t n, const char* alphabet, uint64_t size) {
  for (size_t i = 0; i < n; ++i) out += alphabet[rng.below(size)];
}

std::string uuid(Rng& rng) {
  uint64_t hi = rng.next(), lo = rng.next();
  hi = (hi & ~0xf000ULL) | 0x4000ULL;                         // version 4
  lo = (lo & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;  // RFC 4122 variant
  std::string s(36, '-');
  int pos = 0;
  for (int i = 0; i < 32; ++i) {
    if (pos == 8 || pos == 13 || pos == 18 || pos == 23) ++pos;
    const uint64_t w = i < 16 ? hi : lo;
    s[pos++] = kHex[(w >> (60 - 4 * (i % 16))) & 15];
  }
  return s;
}

std::string token(Rng& rng, std::string_view prefix, size_t n) {
  std::string s(prefix);
  appendAlphabet(s, rng, n, kBase62, 62);
  return s;
}

std::string hexId(Rng& rng, size_t n) {
  std::string s;
  appendAlphabet(s, rng, n, kHex, 16);
  return s;
}

// ---- Time: milliseconds since 1970 <-> ISO 8601 --------------------------------------------

int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int64_t year;
  unsigned month, day, hour, minute, second, milli;
};

Civil civil(int64_t ms) {
  int64_t days = ms >= 0 ? ms / kDay : (ms - kDay + 1) / kDay;
  int64_t rest = ms - days * kDay;
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  Civil c{};
  c.day = doy - (153 * mp + 2) / 5 + 1;
  c.month = mp < 10 ? mp + 3 : mp - 9;
  c.year = static_cast<int64_t>(yoe) + era * 400 + (c.month <= 2);
  c.hour = static_cast<unsigned>(rest / kHour);
  c.minute = static_cast<unsigned>(rest % kHour / kMinute);
  c.second = static_cast<unsigned>(rest % kMinute / kSecond);
  c.milli = static_cast<unsigned>(rest % kSecond);
  return c;
}

void appendDigits(std::string& out, int64_t v, int width) {
  char buf[8];
  for (int i = width - 1; i >= 0; --i, v /= 10) buf[i] = static_cast<char>('0' + v % 10);
  out.append(buf, width);
}

// 2026-12-11T10:13:09.575Z
void appendIso(std::string& out, int64_t ms) {
  const Civil c = civil(ms);
  appendDigits(out, c.year, 4);
  out += '-';
  appendDigits(out, c.month, 2);
  out += '-';
  appendDigits(out, c.day, 2);
  out += 'T';
  appendDigits(out, c.hour, 2);
  out += ':';
  appendDigits(out, c.minute, 2);
  out += ':';
  appendDigits(out, c.second, 2);
  out += '.';
  appendDigits(out, c.milli, 3);
  out += 'Z';
}

// Accepts YYYY-MM-DDTHH:MM:SS with an optional fraction and a "Z".
std::optional<int64_t> parseIso(std::string_view s) {
  auto num = [&](size_t at, size_t n) -> std::optional<int64_t> {
    if (at + n > s.size()) return std::nullopt;
    int64_t v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return std::nullopt;
      v = v * 10 + (s[i] - '0');
    }
    return v;
  };
  auto y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2),
       se = num(17, 2);
  if (!y || !mo || !d || !h || !mi || !se || s.size() < 20 || s[4] != '-' || s[7] != '-' ||
      s[10] != 'T' || s[13] != ':' || s[16] != ':' || *mo < 1 || *mo > 12 || *d < 1 || *d > 31)
    return std::nullopt;
  int64_t ms = daysFromCivil(*y, static_cast<unsigned>(*mo), static_cast<unsigned>(*d)) * kDay +
               *h * kHour + *mi * kMinute + *se * kSecond;
  size_t at = 19;
  if (at < s.size() && s[at] == '.') {
    int64_t scale = 100;
    for (++at; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at, scale /= 10)
      ms += (s[at] - '0') * scale;
  }
  if (at + 1 != s.size() || s[at] != 'Z') return std::nullopt;
  return ms;
}

// ---- A pool of JSON-escaped text to slice message contents from ------------------------------

constexpr std::array<std::string_view, 96> kWords = {
    "the",      "a",       "to",      "and",      "of",     "in",      "is",     "it",     "for",
    "on",       "that",    "this",    "with",     "as",     "we",      "be",     "or",     "not",
    "if",       "then",    "else",    "when",     "while",  "because", "after",  "before", "should",
    "would",    "could",   "need",    "want",     "make",   "sure",    "just",   "still",  "also",
    "instead",  "only",    "now",     "by",       "at",     "from",    "file",   "line",   "index",
    "cache",    "session", "token",   "usage",    "limit",  "window",  "plan",   "model",  "event",
    "report",   "price",   "cost",    "total",    "input",  "output",  "read",   "write",  "parse",
    "build",    "test",    "check",   "fix",      "update", "add",     "remove", "return", "call",
    "function", "method",  "class",   "struct",   "field",  "value",   "key",    "map",    "list",
    "array",    "string",  "integer", "bytes",    "offset", "buffer",  "stream", "queue",  "thread",
    "lock",     "state",   "request", "response", "hour",   "week"};

constexpr std::array<std::string_view, 24> kSnippets = {
    "for (auto& e : events) total += e.tokens;",
    "if (x == null) { return; }",
    "SELECT id, name FROM users WHERE id = ?;",
    "const path = \"C:\\\\Users\\\\dev\\\\file.txt\";",
    "print(f\"{name}: {value!r}\")",
    "std::string s = \"quote \\\" inside\";",
    "{\"type\":\"usage\",\"value\":42}",
    "\tindent\twith\ttabs",
    "#include <stdio.h>",
    "fn main() -> Result<(), Error> {",
    "    let v: Vec<u8> = Vec::with_capacity(1 << 20);",
    "git commit -m \"fix: handle empty lines\"",
    "<div class=\"row\">{children}</div>",
    "assert result == expected, \"mismatch\"",
    "{\"type\":\"assistant\",\"message\":{\"usage\":{\"input_tokens\":3}}}",
    "def parse(line: str) -> dict:\n    return json.loads(line)",
    "npm run build && npm test -- --watch=false",
    "  File \"/home/dev/code/app/main.py\", line 42, in <module>",
    "ERROR 2026-11-02T12:00:01Z connection reset by peer (os error 104)",
    "    at Object.<anonymous> (/home/dev/code/web/src/index.ts:17:9)",
    "test result: ok. 128 passed; 0 failed; 0 ignored",
    "warning: unused variable `count` [-Wunused-variable]",
    "export default function App() { return <Layout />; }",
    "ok  \tgithub.com/dev/tool/internal/parse\t0.412s",
};

constexpr std::array<std::string_view, 12> kNonAscii = {
    "Ω", "ß", "café", "naïve", "日本語のテキスト", "→", "✓ passed", "🚀", "—", "Größe", "±5 %", "…"};

class TextPool {
 public:
  explicit TextPool(uint64_t seed) {
    Rng rng(seed);
    constexpr size_t kSize = 8 << 20;
    text_.reserve(kSize + 4096);
    std::string raw;
    while (text_.size() < kSize) {
      raw.clear();
      const uint64_t kind = rng.below(100);
      if (kind < 68) {
        const int64_t n = rng.between(4, 22);
        for (int64_t i = 0; i < n; ++i) {
          std::string_view w = rng.pick(kWords);
          if (i == 0) {
            raw += static_cast<char>(w[0] - 32);
            raw += w.substr(1);
          } else {
            raw += ' ';
            raw += w;
          }
        }
        raw += rng.chance(0.8) ? ". " : ".\n\n";
      } else if (kind < 88) {
        raw += rng.pick(kSnippets);
        raw += '\n';
      } else if (kind < 94) {
        raw += "- ";
        for (int64_t i = rng.between(2, 8); i > 0; --i) {
          raw += rng.pick(kWords);
          raw += ' ';
        }
        raw += '\n';
      } else {
        raw += rng.pick(kNonAscii);
        raw += ' ';
      }
      brimwell::bench::appendEscaped(text_, raw);
    }
    // A slice may start or end at a byte only when that does not split an escape sequence or
    // a multi-byte UTF-8 character.
    cut_.assign(text_.size() + 1, 1);
    for (size_t i = 0; i < text_.size(); ++i) {
      const auto c = static_cast<unsigned char>(text_[i]);
      if (c == '\\') {
        cut_[++i] = 0;
      } else if ((c & 0xC0) == 0x80) {
        cut_[i] = 0;
      }
    }
  }

  // Appends about `len` bytes of escaped text, ready to sit between JSON quotes.
  void append(std::string& out, Rng& rng, size_t len) const {
    len = std::min(len, text_.size() / 2);
    size_t start = rng.below(text_.size() - len);
    while (!cut_[start]) ++start;
    size_t end = std::min(start + len, text_.size());
    while (!cut_[end]) ++end;
    out.append(text_, start, end - start);
  }

  // A short phrase of plain words, safe anywhere in JSON.
  static void phrase(std::string& out, Rng& rng, int words) {
    for (int i = 0; i < words; ++i) {
      if (i) out += ' ';
      out += rng.pick(kWords);
    }
  }

 private:
  std::string text_;
  std::vector<uint8_t> cut_;
};

// ---- What the run produced --------------------------------------------------------------------

struct Stats {
  int64_t claudeFiles = 0, claudeBytes = 0, subagentFiles = 0, resumedFiles = 0;
  int64_t codexFiles = 0, codexBytes = 0, archivedFiles = 0;
  int64_t images = 0, imageBytes = 0, claudeResponses = 0, codexResponses = 0;
};

// Writes one whole file and sets its modification time to the time of its last line.
void writeFile(const fs::path& path, const std::string& data, int64_t mtimeMs) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, std::min<size_t>(left, 16 << 20));
    if (n <= 0) {
      std::perror(path.c_str());
      std::exit(1);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  const timespec times[2] = {{mtimeMs / 1000, (mtimeMs % 1000) * 1000000},
                             {mtimeMs / 1000, (mtimeMs % 1000) * 1000000}};
  ::futimens(fd, times);
  ::close(fd);
}

// ---- Claude Code sessions ---------------------------------------------------------------------

constexpr std::array<std::string_view, 4> kClaudeModels = {"claude-opus-4-7", "claude-sonnet-5-5",
                                                           "claude-haiku-5-5", "claude-fable-5"};
constexpr std::array<std::string_view, 4> kClaudeDates = {"-20261101", "-20260915", "-20261001",
                                                          "-20260820"};
constexpr std::array<std::string_view, 4> kVersions = {"2.1.14", "2.1.9", "2.0.77", "2.1.3"};
constexpr std::array<std::string_view, 6> kSourceDirs = {"src", "src/index", "lib",
                                                         "app", "tests",     "src/readers"};
constexpr std::array<std::string_view, 6> kExtensions = {".ts", ".py", ".rs", ".cpp", ".go", ".md"};

struct Project {
  std::string name, cwd, dir, branch;
  std::vector<std::string> tail;  // last lines of the newest session, for a resumed session
  int64_t tailEnd = 0;
  std::string tailLeaf;
};

// Where and who a Claude log line belongs to.
struct ClaudeSource {
  std::string cwd, sessionId, version, branch, agentId;
};

enum class Tool { kNone, kEdit, kWrite, kBash, kRead, kGrep, kTask };

class ClaudeWriter {
 public:
  ClaudeWriter(std::string& out, Rng& rng, const TextPool& pool, Stats& stats, ClaudeSource src,
               int64_t start, int64_t limit)
      : b_(out),
        r_(rng),
        pool_(pool),
        stats_(stats),
        src_(std::move(src)),
        t_(start),
        limit_(limit) {
    ttl1h_ = r_.chance(0.65);
    ctx_ = r_.between(9000, 26000);
    std::string_view base = kClaudeModels[pickModel()];
    model_ = base;
    if (r_.chance(0.2)) model_ += r_.pick(kClaudeDates);
  }

  // Mean gap between two lines; sessions stretch from minutes to hours.
  void setPace(int64_t meanGapMs) { gap_ = std::max<int64_t>(meanGapMs, 200); }
  void setModel(std::string_view m) { model_ = m; }
  void setParent(std::string p) { parent_ = std::move(p); }
  int64_t time() const { return t_; }

  void summary(std::string_view leaf) {
    b_ += R"({"type":"summary","summary":")";
    TextPool::phrase(b_, r_, static_cast<int>(r_.between(3, 9)));
    b_ += R"(","leafUuid":")";
    b_ += leaf;
    b_ += "\"}\n";
  }

  // One user turn: a file-history snapshot, the prompt, tool round trips, a closing answer.
  // Stops early once the buffer reaches `target` bytes, always after a complete response.
  void turn(size_t target) {
    const std::string promptId = uuid(r_);
    if (src_.agentId.empty()) snapshot(promptId);
    tick();
    header();
    b_ += R"(,"type":"user","message":{"role":"user","content":")";
    const uint64_t kind = r_.below(100);
    pool_.append(b_, r_,
                 kind < 70   ? r_.between(40, 700)
                 : kind < 95 ? r_.between(1000, 6000)
                             : r_.between(10000, 60000));
    b_ += R"("},"uuid":")";
    b_ += promptId;
    b_ += R"(","timestamp":")";
    appendIso(b_, t_);
    b_ += "\"}\n";
    parent_ = promptId;

    const int64_t rounds = std::min<int64_t>(r_.spread(3, 0.9, 0, 40), 40);
    for (int64_t i = 0; i < rounds && b_.size() < target; ++i) {
      if (r_.chance(0.004)) synthetic();
      const Tool tool = pickTool();
      const std::string toolId = response(tool);
      if (tool == Tool::kTask && src_.agentId.empty()) progress(toolId);
      toolResult(tool, toolId, target);
    }
    response(Tool::kNone);
    if (r_.chance(0.03)) tick(r_.between(5, 90) * kMinute);
  }

  // Continue a conversation whose cached context is `context` tokens.
  void resume(int64_t context) {
    first_ = false;
    ctx_ = context;
  }

  // One complete assistant response; returns the tool_use id when it asks for a tool.
  // `oneLine` writes the response as a single text line.
  std::string response(Tool tool, bool oneLine = false) {
    ++stats_.claudeResponses;
    const std::string id = token(r_, "msg_01", 22);
    const std::string request = token(r_, "req_011C", 20);
    std::string toolId;
    // Content blocks, one per line: [thinking] [text] [tool_use].
    std::array<int, 3> blocks{};
    int n = 0;
    if (!oneLine && r_.chance(0.55)) blocks[n++] = 0;
    if (tool == Tool::kNone || r_.chance(0.3)) blocks[n++] = 1;
    if (tool != Tool::kNone) blocks[n++] = 2;

    std::string_view model = model_;
    if (r_.chance(0.06)) model = "claude-haiku-5-5";
    // Prompt tokens: the context read from cache, plus what was added since the last response.
    const int64_t fresh = std::min<int64_t>(
        static_cast<int64_t>(b_.size() - sizeSeen_) / 4 + r_.between(40, 900), 60000);
    sizeSeen_ = b_.size();
    int64_t read = first_ ? 0 : ctx_;
    int64_t created = first_ ? ctx_ : fresh;
    if (!first_ && r_.chance(0.04)) {  // cache expired: everything written again
      created = ctx_ + fresh;
      read = 0;
    }
    first_ = false;
    ctx_ += fresh;
    if (ctx_ > 175000) ctx_ = r_.between(20000, 45000);  // compacted
    const int64_t input = r_.chance(0.04) ? r_.between(100, 6000) : r_.between(1, 12);
    int64_t h1 = ttl1h_ ? created : 0;
    if (r_.chance(0.05)) h1 = r_.between(0, created);
    const bool streamed = n > 1 && r_.chance(0.25);

    // Output tokens follow the planned block sizes, so every line can carry its usage as it
    // is written.
    std::array<size_t, 3> sizes{};
    int64_t planned = 0;
    for (int i = 0; i < n; ++i) {
      sizes[i] = blocks[i] == 0   ? r_.spread(1500, 1.0, 80, 30000)
                 : blocks[i] == 1 ? r_.spread(700, 1.1, 20, 20000)
                                  : r_.spread(1800, 1.1, 60, 60000);
      planned += static_cast<int64_t>(sizes[i]);
    }
    const int64_t output = std::max<int64_t>(1, planned * 10 / 36 + r_.between(0, 200));

    for (int i = 0; i < n; ++i) {
      tick();
      const bool last = i == n - 1;
      const std::string lineId = uuid(r_);
      header();
      b_ += R"(,"message":{"id":")";
      b_ += id;
      b_ += R"(","type":"message","role":"assistant","model":")";
      b_ += model;
      b_ += R"(","content":[)";
      if (blocks[i] == 0) {
        b_ += R"({"type":"thinking","thinking":")";
        pool_.append(b_, r_, sizes[i]);
        b_ += R"(","signature":")";
        appendBase64(b_, r_, static_cast<size_t>(r_.between(100, 600)) * 4);
        b_ += "\"}";
      } else if (blocks[i] == 1) {
        b_ += R"({"type":"text","text":")";
        pool_.append(b_, r_, sizes[i]);
        b_ += "\"}";
      } else {
        toolId = token(r_, "toolu_01", 22);
        toolUse(tool, toolId, sizes[i]);
      }
      b_ += R"(],"stop_reason":)";
      b_ += !last ? "null" : tool == Tool::kNone ? "\"end_turn\"" : "\"tool_use\"";
      b_ += R"(,"stop_sequence":null,"usage":)";
      usage(input, created, read, h1, streamed && !last ? r_.between(1, 30) : output);
      b_ += R"(},"requestId":")";
      b_ += request;
      b_ += R"(","type":"assistant","uuid":")";
      b_ += lineId;
      b_ += R"(","timestamp":")";
      appendIso(b_, t_);
      b_ += "\"}\n";
      parent_ = lineId;
    }
    return toolId;
  }

  // An assistant line that is no model response.
  void synthetic() {
    tick();
    const std::string lineId = uuid(r_);
    header();
    b_ += R"(,"message":{"id":")";
    b_ += uuid(r_);
    b_ += R"(","container":null,"model":"<synthetic>","role":"assistant","stop_reason":)"
          R"("stop_sequence","stop_sequence":"","type":"message","usage":{"input_tokens":0,)"
          R"("output_tokens":0,"cache_creation_input_tokens":0,"cache_read_input_tokens":0,)"
          R"("server_tool_use":{"web_search_requests":0,"web_fetch_requests":0},)"
          R"("service_tier":null,"cache_creation":{"ephemeral_1h_input_tokens":0,)"
          R"("ephemeral_5m_input_tokens":0}},"content":[{"type":"text","text":)"
          R"("No response requested."}]},"type":"assistant","uuid":")";
    b_ += lineId;
    b_ += R"(","timestamp":")";
    appendIso(b_, t_);
    b_ += R"(","isApiErrorMessage":false})";
    b_ += '\n';
    parent_ = lineId;
  }

 private:
  size_t pickModel() {
    const uint64_t x = r_.below(100);
    return x < 40 ? 0 : x < 70 ? 1 : x < 80 ? 2 : 3;
  }

  Tool pickTool() {
    const uint64_t x = r_.below(100);
    if (!src_.agentId.empty()) return x < 45 ? Tool::kRead : x < 75 ? Tool::kGrep : Tool::kBash;
    return x < 22   ? Tool::kEdit
           : x < 30 ? Tool::kWrite
           : x < 55 ? Tool::kBash
           : x < 82 ? Tool::kRead
           : x < 95 ? Tool::kGrep
                    : Tool::kTask;
  }

  void tick(int64_t extra = 0) {
    t_ = std::min(t_ + r_.between(gap_ / 4, gap_ * 7 / 4) + extra, limit_);
  }

  void header() {
    b_ += R"({"parentUuid":)";
    if (parent_.empty()) {
      b_ += "null";
    } else {
      b_ += '"';
      b_ += parent_;
      b_ += '"';
    }
    b_ += R"(,"isSidechain":)";
    b_ += src_.agentId.empty() ? "false" : "true";
    b_ += R"(,"userType":"external","cwd":")";
    b_ += src_.cwd;
    b_ += R"(","sessionId":")";
    b_ += src_.sessionId;
    b_ += R"(","version":")";
    b_ += src_.version;
    b_ += R"(","gitBranch":")";
    b_ += src_.branch;
    b_ += '"';
    if (!src_.agentId.empty()) {
      b_ += R"(,"agentId":")";
      b_ += src_.agentId;
      b_ += '"';
    }
  }

  void snapshot(const std::string& messageId) {
    b_ += R"({"type":"file-history-snapshot","messageId":")";
    b_ += messageId;
    b_ += R"(","snapshot":{"messageId":")";
    b_ += messageId;
    b_ += R"(","trackedFileBackups":{)";
    for (int64_t i = r_.between(0, 4); i > 0; --i) {
      b_ += '"';
      filePath(false);
      b_ += R"(":{"backupFileName":")";
      appendAlphabet(b_, r_, 16, kBase62, 62);
      b_ += "@v";
      const int64_t version = r_.between(1, 9);
      appendInt(b_, version);
      b_ += R"(","version":)";
      appendInt(b_, version);
      b_ += R"(,"backupTime":")";
      appendIso(b_, t_ - r_.between(1, 600) * kSecond);
      b_ += "\"}";
      if (i > 1) b_ += ',';
    }
    b_ += R"(},"timestamp":")";
    appendIso(b_, t_);
    b_ += R"("},"isSnapshotUpdate":false})";
    b_ += '\n';
  }

  void filePath(bool absolute) {
    if (absolute) {
      b_ += src_.cwd;
      b_ += '/';
    }
    b_ += r_.pick(kSourceDirs);
    b_ += '/';
    b_ += r_.pick(kWords);
    b_ += r_.pick(kExtensions);
  }

  void usage(int64_t input, int64_t created, int64_t read, int64_t h1, int64_t output) {
    b_ += R"({"input_tokens":)";
    appendInt(b_, input);
    b_ += R"(,"cache_creation_input_tokens":)";
    appendInt(b_, created);
    b_ += R"(,"cache_read_input_tokens":)";
    appendInt(b_, read);
    b_ += R"(,"cache_creation":{"ephemeral_5m_input_tokens":)";
    appendInt(b_, created - h1);
    b_ += R"(,"ephemeral_1h_input_tokens":)";
    appendInt(b_, h1);
    b_ += R"(},"output_tokens":)";
    appendInt(b_, output);
    b_ += R"(,"service_tier":"standard"})";
  }

  void toolUse(Tool tool, const std::string& id, size_t size) {
    static constexpr std::array<std::string_view, 7> kNames = {"",     "Edit", "Write", "Bash",
                                                               "Read", "Grep", "Task"};
    b_ += R"({"type":"tool_use","id":")";
    b_ += id;
    b_ += R"(","name":")";
    b_ += kNames[static_cast<int>(tool)];
    b_ += R"(","input":{)";
    switch (tool) {
      case Tool::kEdit:
        b_ += R"("file_path":")";
        filePath(true);
        b_ += R"(","old_string":")";
        pool_.append(b_, r_, size / 2);
        b_ += R"(","new_string":")";
        pool_.append(b_, r_, size / 2);
        b_ += '"';
        break;
      case Tool::kWrite:
        b_ += R"("file_path":")";
        filePath(true);
        b_ += R"(","content":")";
        pool_.append(b_, r_, size * 2);
        b_ += '"';
        break;
      case Tool::kBash:
        b_ += R"("command":")";
        pool_.append(b_, r_, static_cast<size_t>(r_.between(20, 300)));
        b_ += R"(","description":")";
        TextPool::phrase(b_, r_, static_cast<int>(r_.between(2, 7)));
        b_ += '"';
        break;
      case Tool::kRead:
        b_ += R"("file_path":")";
        filePath(true);
        b_ += '"';
        break;
      case Tool::kGrep:
        b_ += R"("pattern":")";
        TextPool::phrase(b_, r_, 2);
        b_ += R"(","path":")";
        b_ += src_.cwd;
        b_ += R"(","output_mode":"content"})";
        b_ += "}";
        return;
      case Tool::kTask:
        b_ += R"("description":")";
        TextPool::phrase(b_, r_, 4);
        b_ += R"(","prompt":")";
        pool_.append(b_, r_, size);
        b_ += R"(","subagent_type":"general-purpose")";
        break;
      case Tool::kNone:
        break;
    }
    b_ += "}}";
  }

  // The tool's answer: a user line whose content repeats, in "toolUseResult", much of what
  // the model sees. Some reads return a screenshot or picture as base64.
  void toolResult(Tool tool, const std::string& toolId, size_t target) {
    tick();
    const std::string lineId = uuid(r_);
    header();
    b_ += R"(,"type":"user","message":{"role":"user","content":[{"tool_use_id":")";
    b_ += toolId;
    b_ += R"(","type":"tool_result","content":)";
    const size_t left = target > b_.size() ? target - b_.size() : 0;
    const size_t image = static_cast<size_t>(r_.between(25, 512)) * 4096;
    const bool twice = r_.chance(0.5);
    if (tool == Tool::kRead && r_.chance(0.12) && left > image * (twice ? 2 : 1) + 8192) {
      const bool png = r_.chance(0.7);
      b_ += R"([{"type":"image","source":{"type":"base64","media_type":")";
      b_ += png ? "image/png" : "image/jpeg";
      b_ += R"(","data":")";
      const size_t from = b_.size();
      b_ += png ? "iVBORw0KGgoAAAANSUhEUgAA" : "/9j/4AAQSkZJRgABAQAAAQABAAD";
      appendBase64(b_, r_, image - (b_.size() - from));
      const size_t to = b_.size();
      b_ += R"("}}]}]},"uuid":")";
      b_ += lineId;
      b_ += R"(","timestamp":")";
      appendIso(b_, t_);
      b_ += R"(","toolUseResult":{"type":"image","file":{)";
      if (twice) {
        b_ += R"("base64":")";
        b_.append(b_, from, to - from);
        b_ += R"(",)";
      }
      b_ += R"("type":")";
      b_ += png ? "image/png" : "image/jpeg";
      b_ += R"(","originalSize":)";
      appendInt(b_, static_cast<int64_t>(image * 3 / 4));
      b_ += "}}}\n";
      ++stats_.images;
      stats_.imageBytes += static_cast<int64_t>(image * (twice ? 2 : 1));
      parent_ = lineId;
      return;
    }
    const size_t size = static_cast<size_t>(tool == Tool::kEdit || tool == Tool::kWrite
                                                ? r_.spread(200, 1.0, 40, 4000)
                                                : r_.spread(2500, 1.3, 20, 250000));
    b_ += '"';
    const size_t from = b_.size();
    pool_.append(b_, r_, size);
    const size_t to = b_.size();
    b_ += R"("}]},"uuid":")";
    b_ += lineId;
    b_ += R"(","timestamp":")";
    appendIso(b_, t_);
    b_ += R"(","toolUseResult":)";
    switch (tool) {
      case Tool::kRead:
        b_ += R"({"type":"text","file":{"filePath":")";
        filePath(true);
        b_ += R"(","content":")";
        b_.append(b_, from, to - from);
        b_ += R"(","numLines":)";
        appendInt(b_, static_cast<int64_t>(size / 40 + 1));
        b_ += R"(,"startLine":1,"totalLines":)";
        appendInt(b_, static_cast<int64_t>(size / 40 + 1));
        b_ += "}}";
        break;
      case Tool::kEdit:
        b_ += R"({"filePath":")";
        filePath(true);
        b_ += R"(","originalFile":")";
        pool_.append(b_, r_, static_cast<size_t>(r_.spread(3000, 1.0, 100, 80000)));
        b_ += R"(","structuredPatch":[{"oldStart":1,"oldLines":3,"newStart":1,"newLines":4,)"
              R"("lines":[")";
        pool_.append(b_, r_, 200);
        b_ += R"("]}],"userModified":false,"replaceAll":false})";
        break;
      case Tool::kTask:
        b_ += R"({"status":"completed","prompt":")";
        TextPool::phrase(b_, r_, 6);
        b_ += R"(","content":[{"type":"text","text":")";
        b_.append(b_, from, to - from);
        b_ += R"("}],"totalDurationMs":)";
        appendInt(b_, r_.between(5000, 400000));
        b_ += R"(,"totalTokens":)";
        appendInt(b_, r_.between(5000, 90000));
        b_ += R"(,"totalToolUseCount":)";
        appendInt(b_, r_.between(1, 30));
        b_ += R"(,"usage":)";
        usage(r_.between(1, 9), r_.between(100, 5000), r_.between(1000, 50000), 0,
              r_.between(50, 3000));
        b_ += '}';
        break;
      default:
        b_ += R"({"stdout":")";
        b_.append(b_, from, to - from);
        b_ += R"(","stderr":"","interrupted":false,"isImage":false})";
    }
    b_ += "}\n";
    parent_ = lineId;
  }

  // What a running subagent reports back to the parent session: nested assistant messages
  // with usage inside a line of another type.
  void progress(const std::string& toolId) {
    const std::string agent = hexId(r_, 7);
    for (int64_t i = r_.between(1, 4); i > 0; --i) {
      tick();
      const std::string lineId = uuid(r_);
      header();
      b_ += R"(,"type":"progress","data":{"message":{"type":"assistant","message":{"model":")";
      b_ += model_;
      b_ += R"(","id":")";
      b_ += token(r_, "msg_01", 22);
      b_ += R"(","type":"message","role":"assistant","content":[{"type":"text","text":")";
      pool_.append(b_, r_, static_cast<size_t>(r_.between(50, 1500)));
      b_ += R"("}],"stop_reason":null,"stop_sequence":null,"usage":)";
      usage(r_.between(1, 9), r_.between(100, 5000), r_.between(1000, 50000), 0,
            r_.between(1, 900));
      b_ += R"(},"requestId":")";
      b_ += token(r_, "req_011C", 20);
      b_ += R"(","uuid":")";
      b_ += uuid(r_);
      b_ += R"(","timestamp":")";
      appendIso(b_, t_);
      b_ += R"("},"type":"agent_progress","prompt":"","agentId":")";
      b_ += agent;
      b_ += R"("},"toolUseID":"agent_msg_)";
      appendAlphabet(b_, r_, 24, kBase62, 62);
      b_ += R"(","parentToolUseID":")";
      b_ += toolId;
      b_ += R"(","uuid":")";
      b_ += lineId;
      b_ += R"(","timestamp":")";
      appendIso(b_, t_);
      b_ += "\"}\n";
      parent_ = lineId;
    }
  }

  std::string& b_;
  Rng& r_;
  const TextPool& pool_;
  Stats& stats_;
  ClaudeSource src_;
  std::string parent_, model_;
  int64_t t_, limit_, gap_ = 8000, ctx_ = 0;
  size_t sizeSeen_ = 0;
  bool ttl1h_ = true, first_ = true;
};

// ---- Codex rollouts ---------------------------------------------------------------------------

constexpr std::array<std::string_view, 4> kCodexModels = {"gpt-6.2-sol", "gpt-6.3-astra",
                                                          "gpt-6.1-terra", "gpt-6-luna"};

struct CodexCounter {
  int64_t input = 0, cached = 0, output = 0, reasoning = 0;
};

class CodexWriter {
 public:
  CodexWriter(std::string& out, Rng& rng, const TextPool& pool, Stats& stats, std::string cwd,
              int64_t start, int64_t limit)
      : b_(out),
        r_(rng),
        pool_(pool),
        stats_(stats),
        cwd_(std::move(cwd)),
        t_(start),
        limit_(limit) {
    model_ = kCodexModels[r_.below(100) < 45 ? 0 : r_.below(3) + 1];
    effort_ = r_.chance(0.5) ? "medium" : r_.chance(0.5) ? "high" : "low";
    ctx_ = r_.between(9000, 16000);
    primary_ = r_.between(0, 600);
    secondary_ = r_.between(50, 700);
  }

  void setPace(int64_t meanGapMs) { gap_ = std::max<int64_t>(meanGapMs, 200); }
  int64_t time() const { return t_; }

  void meta(const std::string& id, size_t instructions, const std::string& project) {
    stamp("session_meta");
    b_ += R"({"id":")";
    b_ += id;
    b_ += R"(","timestamp":")";
    appendIso(b_, t_);
    b_ += R"(","cwd":")";
    b_ += cwd_;
    b_ += R"(","originator":"codex_cli_rs","cli_version":"0.71.0","instructions":null,)"
          R"("source":"cli","model_provider":"openai","base_instructions":{"text":")";
    pool_.append(b_, r_, instructions);
    b_ += R"("},"git":{"commit_hash":")";
    appendAlphabet(b_, r_, 40, kHex, 16);
    b_ += R"(","branch":"main","repository_url":"git@example.com:dev/)";
    b_ += project;
    b_ += ".git\"}}}\n";
    tick();
    stamp("response_item");
    b_ += R"({"type":"message","role":"user","content":[{"type":"input_text","text":)"
          R"("<environment_context>\n  <cwd>)";
    b_ += cwd_;
    b_ += R"(</cwd>\n  <approval_policy>on-request</approval_policy>\n  )"
          R"(<sandbox_mode>workspace-write</sandbox_mode>\n  )"
          R"(<network_access>restricted</network_access>\n  <shell>zsh</shell>\n)"
          R"(</environment_context>"}]}})";
    b_ += '\n';
  }

  // One user turn: context, prompt, then responses each closed by a token_count record.
  void turn(size_t target) {
    tick(r_.chance(0.1) ? r_.between(2, 60) * kMinute : 0);
    if (r_.chance(0.05)) model_ = kCodexModels[r_.below(4)];
    stamp("turn_context");
    b_ += R"({"cwd":")";
    b_ += cwd_;
    b_ += R"(","approval_policy":"on-request","sandbox_policy":{"type":"workspace-write",)"
          R"("network_access":false,"exclude_tmpdir_env_var":false,"exclude_slash_tmp":false},)"
          R"("model":")";
    b_ += model_;
    b_ += R"(","effort":")";
    b_ += effort_;
    b_ += R"(","summary":"auto"}})";
    b_ += '\n';
    stamp("response_item");
    b_ += R"({"type":"message","role":"user","content":[{"type":"input_text","text":")";
    const size_t textFrom = b_.size();
    const uint64_t kind = r_.below(100);
    pool_.append(b_, r_, kind < 75 ? r_.between(30, 800) : r_.between(1000, 12000));
    const size_t textTo = b_.size();
    b_ += "\"}]}}\n";
    stamp("event_msg");
    b_ += R"({"type":"user_message","message":")";
    b_.append(b_, textFrom, textTo - textFrom);
    b_ += R"(","images":[]}})";
    b_ += '\n';
    if (r_.chance(0.1)) tokenCount(nullptr, nullptr);

    const int64_t responses = r_.spread(4, 0.8, 1, 40);
    for (int64_t i = 0; i < responses; ++i) {
      const bool last = i == responses - 1 || b_.size() >= target;
      response(last);
      if (last) break;
    }
  }

 private:
  void tick(int64_t extra = 0) {
    t_ = std::min(t_ + r_.between(gap_ / 4, gap_ * 7 / 4) + extra, limit_);
  }

  void stamp(std::string_view type) {
    b_ += R"({"timestamp":")";
    appendIso(b_, t_);
    b_ += R"(","type":")";
    b_ += type;
    b_ += R"(","payload":)";
  }

  void response(bool last) {
    ++stats_.codexResponses;
    const size_t from = b_.size();
    tick();
    stamp("event_msg");
    b_ += R"({"type":"agent_reasoning","text":")";
    const size_t sumFrom = b_.size();
    pool_.append(b_, r_, static_cast<size_t>(r_.between(60, 400)));
    const size_t sumTo = b_.size();
    b_ += "\"}}\n";
    t_ = std::min(t_ + 10, limit_);
    stamp("response_item");
    b_ += R"({"type":"reasoning","summary":[{"type":"summary_text","text":")";
    b_.append(b_, sumFrom, sumTo - sumFrom);
    b_ += R"("}],"content":null,"encrypted_content":"gAAAAAB)";
    appendBase64(b_, r_, static_cast<size_t>(r_.spread(900, 0.8, 200, 12000)) * 4);
    b_ += "\"}}\n";
    t_ = std::min(t_ + 500, limit_);
    const std::string call = token(r_, "call_", 24);
    int kind = 0;  // 0 answer, 1 shell, 2 patch
    if (!last) kind = r_.chance(0.7) ? 1 : 2;
    stamp("response_item");
    if (kind == 0) {
      b_ += R"({"type":"message","role":"assistant","content":[{"type":"output_text","text":")";
      const size_t textFrom = b_.size();
      pool_.append(b_, r_, static_cast<size_t>(r_.spread(900, 1.0, 40, 12000)));
      const size_t textTo = b_.size();
      b_ += "\"}]}}\n";
      t_ = std::min(t_ + 1, limit_);
      stamp("event_msg");
      b_ += R"({"type":"agent_message","message":")";
      b_.append(b_, textFrom, textTo - textFrom);
      b_ += "\"}}\n";
    } else if (kind == 1) {
      b_ += R"({"type":"function_call","name":"shell","arguments":"{\"command\":[\"bash\",)"
            R"(\"-lc\",\")";
      TextPool::phrase(b_, r_, static_cast<int>(r_.between(2, 12)));
      b_ += R"(\"],\"workdir\":\")";
      b_ += cwd_;
      b_ += R"(\",\"timeout_ms\":120000}","call_id":")";
      b_ += call;
      b_ += "\"}}\n";
    } else {
      b_ += R"({"type":"custom_tool_call","status":"completed","call_id":")";
      b_ += call;
      b_ +=
          R"(","name":"apply_patch","input":"*** Begin Patch\n*** Update File: src/main.rs\n@@\n)";
      pool_.append(b_, r_, static_cast<size_t>(r_.spread(1800, 0.9, 100, 30000)));
      b_ += R"(\n*** End Patch"}})";
      b_ += '\n';
    }

    // Counters: the prompt is the whole context; most of it was cached.
    CodexCounter step;
    const int64_t fresh = static_cast<int64_t>(b_.size() - from) / 8 + r_.between(100, 2500);
    step.input = ctx_ + fresh;
    // The first request of a session and one after a cache expiry read nothing from cache.
    step.cached = first_ || r_.chance(0.06) ? 0 : ctx_ * r_.between(85, 100) / 100 / 64 * 64;
    first_ = false;
    step.output = r_.spread(500, 1.0, 8, 30000);
    step.reasoning = step.output * r_.between(0, 80) / 100;
    ctx_ += fresh + step.output;
    if (ctx_ > 240000) ctx_ = r_.between(15000, 40000);  // compacted
    total_.input += step.input;
    total_.cached += step.cached;
    total_.output += step.output;
    total_.reasoning += step.reasoning;
    t_ = std::min(t_ + 50, limit_);
    primary_ = std::min<int64_t>(primary_ + r_.between(0, 4), 1000);
    secondary_ = std::min<int64_t>(secondary_ + r_.between(0, 1), 1000);
    const size_t lineFrom = b_.size();
    tokenCount(&total_, &step);
    if (r_.chance(0.05)) b_.append(b_, lineFrom, b_.size() - lineFrom);  // written twice

    if (kind != 0) {
      tick();
      stamp("response_item");
      if (kind == 1) {
        b_ += R"({"type":"function_call_output","call_id":")";
        b_ += call;
        b_ += R"(","output":"{\"output\":\")";
        // Output that is itself JSON text inside a JSON string: escape the escapes.
        std::string inner;
        pool_.append(inner, r_, static_cast<size_t>(r_.spread(1500, 1.4, 10, 400000)));
        brimwell::bench::appendEscaped(b_, inner);
        b_ += R"(\",\"metadata\":{\"exit_code\":0,\"duration_seconds\":)";
        appendTenths(b_, r_.between(1, 900));
        b_ += R"(}}"}})";
        b_ += '\n';
      } else {
        b_ += R"({"type":"custom_tool_call_output","call_id":")";
        b_ += call;
        b_ += R"(","output":"Success. Updated the following files:\nM src/main.rs\n"}})";
        b_ += '\n';
      }
    }
  }

  void counter(const CodexCounter& c) {
    b_ += R"({"input_tokens":)";
    appendInt(b_, c.input);
    b_ += R"(,"cached_input_tokens":)";
    appendInt(b_, c.cached);
    b_ += R"(,"output_tokens":)";
    appendInt(b_, c.output);
    b_ += R"(,"reasoning_output_tokens":)";
    appendInt(b_, c.reasoning);
    b_ += R"(,"total_tokens":)";
    appendInt(b_, c.input + c.output);
    b_ += '}';
  }

  void tokenCount(const CodexCounter* total, const CodexCounter* last) {
    stamp("event_msg");
    b_ += R"({"type":"token_count","info":)";
    if (total == nullptr) {
      b_ += "null";
    } else {
      b_ += R"({"total_token_usage":)";
      counter(*total);
      b_ += R"(,"last_token_usage":)";
      counter(*last);
      b_ += R"(,"model_context_window":272000})";
    }
    // Windows reset on fixed five-hour and weekly boundaries.
    const int64_t now = t_ / kSecond;
    b_ += R"(,"rate_limits":{"limit_id":"codex","limit_name":null,"primary":{"used_percent":)";
    appendTenths(b_, primary_);
    b_ += R"(,"window_minutes":300,"resets_at":)";
    appendInt(b_, (now / 18000 + 1) * 18000);
    b_ += R"(},"secondary":{"used_percent":)";
    appendTenths(b_, secondary_);
    b_ += R"(,"window_minutes":10080,"resets_at":)";
    appendInt(b_, (now / 604800 + 1) * 604800);
    b_ += R"(},"credits":null,"plan_type":"pro"}}})";
    b_ += '\n';
  }

  std::string& b_;
  Rng& r_;
  const TextPool& pool_;
  Stats& stats_;
  std::string cwd_, model_, effort_;
  int64_t t_, limit_, gap_ = 8000, ctx_ = 0, primary_ = 0, secondary_ = 0;
  bool first_ = true;
  CodexCounter total_;
};

// ---- The plan of a home -----------------------------------------------------------------------

enum class Kind { kClaude, kSubagent, kCodex };

struct PlannedFile {
  Kind kind;
  int64_t target;
  int64_t start = 0;  // Claude and Codex sessions: first timestamp
  size_t project = 0;
};

constexpr int64_t kMinFile = 6 << 10;
constexpr int64_t kMaxFile = 48 << 20;

// Log-normal sizes scaled so that they add up to `budget`, within [kMinFile, kMaxFile].
void scaleSizes(std::vector<PlannedFile*>& files, int64_t budget) {
  for (int round = 0; round < 6; ++round) {
    int64_t sum = 0;
    for (auto* f : files) sum += f->target;
    if (sum <= 0) return;
    const double k = static_cast<double>(budget) / static_cast<double>(sum);
    for (auto* f : files)
      f->target = std::clamp<int64_t>(static_cast<int64_t>(f->target * k), kMinFile, kMaxFile);
  }
}

struct Options {
  int64_t size = 0;
  fs::path out;
  uint64_t seed = 1;
  int64_t now = 0;
};

std::string sessionBaseName(std::string_view prefix, int64_t ms, const std::string& id) {
  const Civil c = civil(ms);
  std::string s(prefix);
  appendDigits(s, c.year, 4);
  s += '-';
  appendDigits(s, c.month, 2);
  s += '-';
  appendDigits(s, c.day, 2);
  s += 'T';
  appendDigits(s, c.hour, 2);
  s += '-';
  appendDigits(s, c.minute, 2);
  s += '-';
  appendDigits(s, c.second, 2);
  s += '-';
  s += id;
  s += ".jsonl";
  return s;
}

// Keeps the last lines of a finished session so that a later one can resume from it.
void rememberTail(Project& p, const std::string& data, int64_t end) {
  p.tail.clear();
  size_t to = data.size();
  while (p.tail.size() < 12 && to > 0) {
    const size_t nl = data.rfind('\n', to - 2);
    const size_t from = nl == std::string::npos ? 0 : nl + 1;
    if (to - from > (128 << 10)) break;
    p.tail.emplace_back(data, from, to - from);
    to = from;
  }
  std::reverse(p.tail.begin(), p.tail.end());
  p.tailEnd = end;
}

void writeStatusFile(const Options& o, Rng& rng, const std::vector<Project>& projects) {
  std::string s;
  const std::string account = uuid(rng);
  s += "{\n  \"numStartups\": ";
  appendInt(s, rng.between(50, 900));
  s += ",\n  \"installMethod\": \"native\",\n  \"autoUpdates\": true,\n  \"userID\": \"";
  appendAlphabet(s, rng, 64, kHex, 16);
  s += "\",\n  \"projects\": {";
  for (size_t i = 0; i < projects.size(); ++i) {
    s += i ? ",\n    \"" : "\n    \"";
    s += projects[i].cwd;
    s += "\": {\"allowedTools\": [], \"history\": [], \"hasTrustDialogAccepted\": true, "
         "\"lastSessionId\": \"";
    s += uuid(rng);
    s += "\"}";
  }
  s += "\n  },\n  \"oauthAccount\": {\"accountUuid\": \"";
  s += account;
  s += "\", \"emailAddress\": \"dev@example.com\", \"organizationUuid\": \"";
  s += uuid(rng);
  s += "\", \"displayName\": \"dev\", \"planDisplayName\": \"Max\"},\n"
       "  \"cachedUsageUtilization\": {\"fetchedAtMs\": ";
  appendInt(s, o.now - 2 * kMinute - rng.between(0, 59999));
  s += ", \"accountUuid\": \"";
  s += account;
  s += "\", \"utilization\": {";
  const std::array<std::pair<const char*, int64_t>, 3> windows = {
      {{"five_hour", o.now / (5 * kHour) * (5 * kHour) + 5 * kHour},
       {"seven_day", o.now + rng.between(1, 6) * kDay + rng.between(0, 23) * kHour},
       {"seven_day_opus", o.now + rng.between(1, 6) * kDay + rng.between(0, 23) * kHour}}};
  for (size_t i = 0; i < windows.size(); ++i) {
    const int64_t thousandths = rng.between(1000, 95000);
    s += i ? ", \"" : "\"";
    s += windows[i].first;
    s += "\": {\"utilization\": ";
    appendInt(s, thousandths / 1000);
    s += ", \"utilization_precise\": ";
    appendInt(s, thousandths / 1000);
    s += '.';
    appendDigits(s, thousandths % 1000, 3);
    s += ", \"resets_at\": \"";
    appendIso(s, windows[i].second);
    s += "\"}";
  }
  s += "}}\n}\n";
  writeFile(o.out / ".claude.json", s, o.now - kMinute);
}

int generate(const Options& o) {
  std::error_code ec;
  if (fs::exists(o.out, ec) && !fs::is_empty(o.out, ec)) {
    std::fprintf(stderr, "generate_home: %s exists and is not empty\n", o.out.c_str());
    return 1;
  }
  const auto began = std::chrono::steady_clock::now();
  const TextPool pool(0x5eed'7e47ULL);
  Rng planRng(o.seed * 0x9e3779b97f4a7c15ULL + 17);

  // About 350 KB per file on average: 50 MB → 150 files, 3 GB → 9,200.
  const int64_t count = std::max<int64_t>(6, o.size / 350000);
  const int64_t codexCount = std::max<int64_t>(1, count * 38 / 100);
  const int64_t subagentCount = (count - codexCount) / 4;
  const int64_t claudeCount = count - codexCount - subagentCount;

  std::vector<Project> projects(std::clamp<size_t>(static_cast<size_t>(count / 60), 3, 60));
  static constexpr std::array<std::string_view, 16> kNames = {
      "etl", "web",      "api",     "infra", "mobile",    "billing", "search", "docs",
      "cli", "ml-train", "gateway", "auth",  "dashboard", "sdk",     "worker", "site"};
  for (size_t i = 0; i < projects.size(); ++i) {
    Project& p = projects[i];
    p.name = kNames[i % kNames.size()];
    if (i >= kNames.size()) p.name += "-" + std::to_string(i / kNames.size() + 1);
    p.cwd = "/home/dev/code/" + p.name;
    p.dir = "-home-dev-code-" + p.name;
    static constexpr std::array<std::string_view, 5> kBranches = {
        "main", "refactor/core", "feat/limits", "fix/parser", "dev"};
    p.branch = planRng.pick(kBranches);
  }
  // Some projects see far more work than others.
  auto pickProject = [&] {
    const double x = planRng.unit();
    return static_cast<size_t>(std::pow(x, 2.2) * static_cast<double>(projects.size()));
  };

  const int64_t window = 120 * kDay;
  std::vector<PlannedFile> claude(static_cast<size_t>(claudeCount));
  std::vector<PlannedFile> codex(static_cast<size_t>(codexCount));
  std::vector<PlannedFile*> claudeSized, codexSized;
  for (auto& f : claude) {
    f = {Kind::kClaude, planRng.spread(1000, 1.4, 1, 1 << 30),
         o.now - window + planRng.between(0, window - 2 * kHour), pickProject()};
    claudeSized.push_back(&f);
  }
  std::sort(claude.begin(), claude.end(),
            [](const PlannedFile& a, const PlannedFile& b) { return a.start < b.start; });
  // Subagent logs hang off random sessions.
  std::vector<std::vector<PlannedFile>> subagents(claude.size());
  for (int64_t i = 0; i < subagentCount; ++i) {
    subagents[planRng.below(claude.size())].push_back(
        {Kind::kSubagent, planRng.spread(300, 1.0, 1, 1 << 30)});
  }
  for (auto& list : subagents)
    for (auto& f : list) claudeSized.push_back(&f);
  for (auto& f : codex) {
    f = {Kind::kCodex, planRng.spread(1000, 1.4, 1, 1 << 30),
         o.now - window + planRng.between(0, window - 2 * kHour), pickProject()};
    codexSized.push_back(&f);
  }
  std::sort(codex.begin(), codex.end(),
            [](const PlannedFile& a, const PlannedFile& b) { return a.start < b.start; });
  codexSized.clear();
  for (auto& f : codex) codexSized.push_back(&f);
  scaleSizes(claudeSized, o.size * 65 / 100);
  scaleSizes(codexSized, o.size - o.size * 65 / 100);

  Stats stats;
  std::string buf;
  // Each file's bytes over or under its plan are taken off or added to the next file's.
  int64_t claudeCarry = 0, codexCarry = 0;
  auto targetOf = [](int64_t planned, int64_t& carry) {
    const int64_t t = std::max<int64_t>(kMinFile / 2, planned - carry);
    carry -= planned;
    return static_cast<size_t>(t);
  };
  // Spread a file's lines over a plausible stretch of time that ends before `now`.
  auto paceFor = [&](size_t target, int64_t start, Rng& rng) {
    const int64_t lines = static_cast<int64_t>(target / 5000) + 4;
    const int64_t room = std::max<int64_t>(o.now - kMinute - start, kMinute);
    const int64_t span = std::min<int64_t>(rng.between(lines * 3, lines * 14) * kSecond, room);
    return span / lines;
  };
  const int64_t limit = o.now - kMinute;

  for (size_t i = 0; i < claude.size(); ++i) {
    PlannedFile& f = claude[i];
    Project& p = projects[f.project];
    Rng rng(o.seed ^ (0xc1a0de00ULL + i) * 0x9e3779b97f4a7c15ULL);
    ClaudeSource src{p.cwd, uuid(rng), std::string(rng.pick(kVersions)), p.branch, ""};
    buf.clear();
    const size_t target = targetOf(f.target, claudeCarry);
    int64_t start = f.start;
    const bool resumed = !p.tail.empty() && rng.chance(0.12) && p.tailEnd < limit - 2 * kHour;
    if (resumed) start = std::max(start, p.tailEnd + rng.between(1, 120) * kMinute);
    ClaudeWriter w(buf, rng, pool, stats, src, std::min(start, limit - kHour), limit);
    w.setPace(paceFor(target, start, rng));
    if (resumed) {
      // A resumed conversation starts with a summary and a verbatim copy of where it left off.
      w.summary(p.tailLeaf);
      for (const auto& line : p.tail) buf += line;
      ++stats.resumedFiles;
    } else if (rng.chance(0.05)) {
      w.summary(uuid(rng));
    }
    while (buf.size() < target) w.turn(target);
    const fs::path dir = o.out / ".claude" / "projects" / p.dir;
    writeFile(dir / (src.sessionId + ".jsonl"), buf, w.time());
    claudeCarry += static_cast<int64_t>(buf.size());
    ++stats.claudeFiles;
    stats.claudeBytes += static_cast<int64_t>(buf.size());
    rememberTail(p, buf, w.time());
    p.tailLeaf = uuid(rng);
    const int64_t sessionStart = start, sessionEnd = w.time();

    for (const PlannedFile& sub : subagents[i]) {
      buf.clear();
      const size_t subTarget = targetOf(sub.target, claudeCarry);
      ClaudeSource agent = src;
      agent.agentId = hexId(rng, 7);
      const int64_t at =
          sessionStart + rng.between(0, std::max<int64_t>(sessionEnd - sessionStart, 1));
      ClaudeWriter sw(buf, rng, pool, stats, agent, std::min(at, limit - kMinute), limit);
      sw.setPace(paceFor(subTarget, at, rng) / 2);
      if (rng.chance(0.5)) sw.setModel(rng.chance(0.5) ? "claude-haiku-5-5" : "claude-sonnet-5-5");
      while (buf.size() < subTarget) sw.turn(subTarget);
      writeFile(dir / src.sessionId / "subagents" / ("agent-" + agent.agentId + ".jsonl"), buf,
                sw.time());
      claudeCarry += static_cast<int64_t>(buf.size());
      ++stats.claudeFiles;
      ++stats.subagentFiles;
      stats.claudeBytes += static_cast<int64_t>(buf.size());
    }
  }

  for (size_t i = 0; i < codex.size(); ++i) {
    PlannedFile& f = codex[i];
    const Project& p = projects[f.project];
    Rng rng(o.seed ^ (0xc0de0000ULL + i) * 0xd1b54a32d192ed03ULL);
    buf.clear();
    const size_t target = targetOf(f.target, codexCarry);
    const std::string id = uuid(rng);
    CodexWriter w(buf, rng, pool, stats, p.cwd, f.start, limit);
    w.setPace(paceFor(target, f.start, rng));
    w.meta(id,
           static_cast<size_t>(
               std::min<int64_t>(rng.between(2000, 15000), static_cast<int64_t>(target / 3))),
           p.name);
    while (buf.size() < target) w.turn(target);
    const bool archived = rng.chance(0.15);
    const std::string name = sessionBaseName("rollout-", f.start, id);
    fs::path path;
    if (archived) {
      path = o.out / ".codex" / "archived_sessions" / name;
      ++stats.archivedFiles;
    } else {
      const Civil c = civil(f.start);
      std::string day;
      appendDigits(day, c.year, 4);
      day += '/';
      appendDigits(day, c.month, 2);
      day += '/';
      appendDigits(day, c.day, 2);
      path = o.out / ".codex" / "sessions" / day / name;
    }
    writeFile(path, buf, w.time());
    codexCarry += static_cast<int64_t>(buf.size());
    ++stats.codexFiles;
    stats.codexBytes += static_cast<int64_t>(buf.size());
  }

  Rng statusRng(o.seed ^ 0x57a75ULL);
  writeStatusFile(o, statusRng, projects);

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const int64_t bytes = stats.claudeBytes + stats.codexBytes;
  const double mib = static_cast<double>(bytes) / (1 << 20);
  std::printf("files %lld bytes %lld (%.1f MiB, target %.1f MiB) in %.2f s (%.0f MiB/s)\n",
              static_cast<long long>(stats.claudeFiles + stats.codexFiles),
              static_cast<long long>(bytes), mib, static_cast<double>(o.size) / (1 << 20), seconds,
              mib / seconds);
  std::printf(
      "claude %lld files (%lld subagent logs, %lld resumed), %lld bytes (%.1f%%), %lld responses, "
      "%lld images (%.1f MiB)\n",
      static_cast<long long>(stats.claudeFiles), static_cast<long long>(stats.subagentFiles),
      static_cast<long long>(stats.resumedFiles), static_cast<long long>(stats.claudeBytes),
      100.0 * static_cast<double>(stats.claudeBytes) / static_cast<double>(bytes),
      static_cast<long long>(stats.claudeResponses), static_cast<long long>(stats.images),
      static_cast<double>(stats.imageBytes) / (1 << 20));
  std::printf("codex %lld files (%lld archived), %lld bytes (%.1f%%), %lld responses\n",
              static_cast<long long>(stats.codexFiles), static_cast<long long>(stats.archivedFiles),
              static_cast<long long>(stats.codexBytes),
              100.0 * static_cast<double>(stats.codexBytes) / static_cast<double>(bytes),
              static_cast<long long>(stats.codexResponses));
  return 0;
}

// ---- One more response for the newest session ---------------------------------------------------

// The value of `"key":"…"` in a log line (first or last occurrence), or empty.
std::string field(std::string_view line, std::string_view key, bool lastOne) {
  const std::string needle = "\"" + std::string(key) + "\":\"";
  const size_t at = lastOne ? line.rfind(needle) : line.find(needle);
  if (at == std::string_view::npos) return {};
  const size_t from = at + needle.size();
  const size_t to = line.find('"', from);
  return to == std::string_view::npos ? std::string() : std::string(line.substr(from, to - from));
}

int appendOne(const fs::path& home) {
  // The newest top-level session file: the one a running Claude Code would be writing to.
  std::error_code ec;
  fs::path newest;
  fs::file_time_type newestTime{};
  for (const auto& project : fs::directory_iterator(home / ".claude" / "projects", ec)) {
    if (!project.is_directory(ec) || project.path().filename().string().starts_with(".")) continue;
    for (const auto& entry : fs::directory_iterator(project.path(), ec)) {
      if (!entry.is_regular_file(ec) || entry.path().extension() != ".jsonl") continue;
      const auto t = entry.last_write_time(ec);
      if (newest.empty() || t > newestTime || (t == newestTime && entry.path() > newest)) {
        newest = entry.path();
        newestTime = t;
      }
    }
  }
  if (newest.empty()) {
    std::fprintf(stderr, "generate_home: no Claude Code session under %s\n", home.c_str());
    return 1;
  }
  const int fd = ::open(newest.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) {
    std::perror(newest.c_str());
    return 1;
  }
  // The last line says which session, directory and time the new response follows.
  const off_t tailSize = std::min<off_t>(st.st_size, 4 << 20);
  std::string tail(static_cast<size_t>(tailSize), '\0');
  if (::pread(fd, tail.data(), tail.size(), st.st_size - tailSize) != tailSize) {
    std::perror(newest.c_str());
    return 1;
  }
  const bool endsWithNewline = tail.back() == '\n';
  const size_t lineStart = tail.rfind('\n', tail.size() - 2);
  const std::string_view last =
      std::string_view(tail).substr(lineStart == std::string::npos ? 0 : lineStart + 1);
  ClaudeSource src{field(last, "cwd", false), field(last, "sessionId", false),
                   field(last, "version", false), field(last, "gitBranch", false), ""};
  if (src.sessionId.empty()) src.sessionId = newest.stem().string();
  if (src.version.empty()) src.version = "2.1.14";
  const auto time = parseIso(field(last, "timestamp", true));
  const int64_t at = time.value_or(parseIso("2026-12-15T12:00:00Z").value()) + 5 * kSecond;

  Rng rng(static_cast<uint64_t>(st.st_size) * 0x9e3779b97f4a7c15ULL ^ st.st_ino);
  const TextPool pool(0x5eed'7e47ULL);
  Stats stats;
  std::string line;
  if (!endsWithNewline) line += '\n';
  ClaudeWriter w(line, rng, pool, stats, src, at, at + kMinute);
  w.setParent(field(last, "uuid", true));
  w.setModel("claude-opus-4-7");
  w.resume(rng.between(20000, 150000));
  w.response(Tool::kNone, true);
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    std::perror(newest.c_str());
    return 1;
  }
  ::close(fd);
  std::printf("%s\n", newest.c_str());
  std::fprintf(stderr, "appended %zu bytes\n", line.size());
  return 0;
}

// "50MB", "3GB", "1.5GB", "200KB": binary units.
std::optional<int64_t> parseSize(std::string_view s) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || v <= 0) return std::nullopt;
  const std::string_view unit(r.ptr, static_cast<size_t>(s.data() + s.size() - r.ptr));
  double scale = 0;
  if (unit == "KB" || unit == "K") scale = 1 << 10;
  if (unit == "MB" || unit == "M") scale = 1 << 20;
  if (unit == "GB" || unit == "G") scale = static_cast<double>(1LL << 30);
  if (scale == 0) return std::nullopt;
  return static_cast<int64_t>(v * scale);
}

int usage() {
  std::fprintf(stderr,
               "usage: generate_home --size <N>(KB|MB|GB) --out <dir> [--seed S] [--now <ISO>]\n"
               "       generate_home --append-one <dir>\n");
  return 2;
}

}  // namespace
}  // namespace brimwell

int main(int argc, char** argv) {
  using namespace brimwell;
  Options o;
  o.now = parseIso("2026-12-15T12:00:00Z").value();
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--append-one" && hasValue) return appendOne(argv[i + 1]);
    if (!hasValue) return usage();
    const std::string_view v = argv[++i];
    if (a == "--size") {
      auto s = parseSize(v);
      if (!s) return usage();
      o.size = *s;
    } else if (a == "--out") {
      o.out = std::string(v);
    } else if (a == "--seed") {
      o.seed = std::strtoull(std::string(v).c_str(), nullptr, 10);
    } else if (a == "--now") {
      auto t = parseIso(v);
      if (!t) return usage();
      o.now = *t;
    } else {
      return usage();
    }
  }
  if (o.size <= 0 || o.out.empty()) return usage();
  return generate(o);
}
