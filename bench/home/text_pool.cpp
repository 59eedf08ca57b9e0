// A pool of JSON-escaped prose, code and non-ASCII text that message contents are sliced from.
#include "bench/home/text_pool.h"

#include <algorithm>
#include <array>

#include "bench/json_escape.h"

namespace brimwell::bench {
namespace {

// Builds one large block of escaped text up front, so that filling a message costs a single copy
// instead of many draws. The constructor mixes sentences, code, bullet lines and non-ASCII pieces,
// escapes each, then marks in `cut_` the positions where the text may be split. Slices start and
// end only at such positions, which keeps escapes and UTF-8 characters whole. Short phrases and
// single words bypass the block and come straight from the word list, unescaped, so the list must
// hold plain lower-case ASCII words.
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

// Written unescaped, as a tool would show them; quotes, backslashes, tabs and line feeds are here
// to make the escaped text hold many escapes. Two entries imitate usage records, which must stay
// ordinary text inside a string.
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

// Characters of two to four bytes in UTF-8, which is why cuts have to avoid continuation bytes.
constexpr std::array<std::string_view, 12> kNonAscii = {
    "Ω", "ß", "café", "naïve", "日本語のテキスト", "→", "✓ passed", "🚀", "—", "Größe", "±5 %", "…"};

}  // namespace

TextPool::TextPool(uint64_t seed) {
  RandomSource random(seed);
  constexpr size_t kSize = 8 << 20;
  // The loop ends with the piece that crosses `kSize`; the longest is a sentence of about 200
  // bytes, so the margin spares a reallocation.
  text_.reserve(kSize + 4096);
  std::string raw;
  while (text_.size() < kSize) {
    raw.clear();
    // The shares count pieces, not bytes: 68% sentences, 20% snippets, 6% bullet lines and 6%
    // non-ASCII pieces.
    const uint64_t kind = random.below(100);
    if (kind < 68) {
      const int64_t n = random.between(4, 22);
      for (int64_t i = 0; i < n; ++i) {
        std::string_view w = random.pick(kWords);
        if (i == 0) {
          // Subtracting 32 makes an ASCII lower-case letter upper-case: 't' (116) becomes 'T'
          // (84).
          raw += static_cast<char>(w[0] - 32);
          raw += w.substr(1);
        } else {
          raw += ' ';
          raw += w;
        }
      }
      raw += random.chance(0.8) ? ". " : ".\n\n";
    } else if (kind < 88) {
      raw += random.pick(kSnippets);
      raw += '\n';
    } else if (kind < 94) {
      raw += "- ";
      for (int64_t i = random.between(2, 8); i > 0; --i) {
        raw += random.pick(kWords);
        raw += ' ';
      }
      raw += '\n';
    } else {
      raw += random.pick(kNonAscii);
      raw += ' ';
    }
    appendEscaped(text_, raw);
  }
  // The extra entry stands for the end of the text and stays 1, so the forward scans in `append`
  // stop there at the latest.
  cut_.assign(text_.size() + 1, 1);
  for (size_t i = 0; i < text_.size(); ++i) {
    const auto c = static_cast<unsigned char>(text_[i]);
    if (c == '\\') {
      // Blocks the cut between a backslash and the character after it, and skips that character,
      // so the second half of an escaped backslash is not taken for the start of another escape.
      cut_[++i] = 0;
    } else if ((c & 0xC0) == 0x80) {
      cut_[i] = 0;
    }
  }
}

void TextPool::append(std::string& out, RandomSource& random, size_t len) const {
  // Capping at half the pool keeps the range of starts below non-empty; a longer request yields a
  // shorter slice.
  len = std::min(len, text_.size() / 2);
  // If the draw falls on the second byte of a four-byte character, the start moves three bytes on,
  // to the next character.
  size_t start = random.below(text_.size() - len);
  while (!cut_[start]) ++start;
  // Moving the start may push `start + len` past the text, hence the limit. The end also moves
  // forward only, so a slice can exceed `len` by a few bytes.
  size_t end = std::min(start + len, text_.size());
  while (!cut_[end]) ++end;
  out.append(text_, start, end - start);
}

void TextPool::phrase(std::string& out, RandomSource& random, int words) {
  for (int i = 0; i < words; ++i) {
    if (i) out += ' ';
    out += random.pick(kWords);
  }
}

// The view points at a string literal, so it stays valid after the pool is gone.
std::string_view TextPool::word(RandomSource& random) { return random.pick(kWords); }

}  // namespace brimwell::bench
