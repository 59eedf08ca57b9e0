// Reads the one layout the cache writer produces by walking its bytes in order, without
// building a document first. Anything unexpected, valid JSON or not, gives up at once.
#include "core/index/canonical_state_decoder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include <simdjson.h>

namespace brimwell {
namespace {

// Items a thread's scratch list may keep room for between files.
constexpr size_t kKeepScratch = 4096;

class CanonicalReader {
 public:
  explicit CanonicalReader(std::string_view text)
      : at_(text.data()), end_(text.data() + text.size()) {}

  bool atEnd() const { return at_ == end_; }

  // The exact bytes of the literal `s` next; taken when they are there. Its length is known
  // when compiling: one of eight bytes or more is compared eight bytes at a time (the last
  // eight overlapping the ones before), the literal's side folded into constants.
  template <size_t N>
  bool literal(const char (&s)[N]) {
    constexpr size_t kLength = N - 1;
    if (size_t(end_ - at_) < kLength) return false;
    if constexpr (kLength >= 8) {
      for (size_t i = 0; i + 8 <= kLength; i += 8) {
        if (word(at_ + i) != word(s + i)) return false;
      }
      if constexpr (kLength % 8 != 0) {
        if (word(at_ + kLength - 8) != word(s + kLength - 8)) return false;
      }
    } else {
      for (size_t i = 0; i < kLength; ++i) {
        if (at_[i] != s[i]) return false;
      }
    }
    at_ += kLength;
    return true;
  }
  bool peek(char c) const { return at_ != end_ && *at_ == c; }

  bool boolean(bool& out) {
    if (literal("true")) {
      out = true;
    } else if (literal("false")) {
      out = false;
    } else {
      return false;
    }
    return true;
  }

  // JSON integers: -?(0|[1-9][0-9]*), not followed by a fraction or an exponent.
  bool number(uint64_t& out) {
    if (at_ == end_ || !isDigit(*at_)) return false;
    uint64_t value = 0;
    if (*at_ == '0') {
      ++at_;
    } else {
      // Nineteen digits always fit; only a twentieth can overflow.
      const char* safeEnd = at_ + std::min<ptrdiff_t>(end_ - at_, 19);
      while (at_ != safeEnd && isDigit(*at_)) value = value * 10 + uint64_t(*at_++ - '0');
      while (at_ != end_ && isDigit(*at_)) {
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, uint64_t(*at_ - '0'), &value)) {
          return false;
        }
        ++at_;
      }
    }
    if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) return false;
    out = value;
    return true;
  }
  bool number(int64_t& out) {
    const bool negative = literal("-");
    uint64_t magnitude = 0;
    // "-0" is left to the general decoder, which may read it as the double -0.0.
    if (!number(magnitude) || (negative && magnitude == 0)) return false;
    constexpr auto kMax = uint64_t(std::numeric_limits<int64_t>::max());
    if (negative) {
      if (magnitude > kMax + 1) return false;
      out = magnitude == kMax + 1 ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
    } else {
      if (magnitude > kMax) return false;
      out = int64_t(magnitude);
    }
    return true;
  }
  // Any JSON number. An integer converts as the general decoder converts one; a fraction or an
  // exponent is read correctly rounded, as there. Numbers beyond the double range, or too
  // small to be told from zero (from_chars reports both as out of range), are left to the
  // general decoder.
  bool number(double& out) {
    const char* start = at_;
    const bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || !isDigit(*at_)) return false;
    // The significant digits (up to 19 of them) and the power of ten they are scaled by.
    uint64_t digits = 0;
    int count = 0;
    int scale = 0;
    bool dropped = false;
    const auto gather = [&](char c, bool fraction) {
      if (count == 0 && c == '0') {
        scale -= fraction;
      } else if (count < 19) {
        digits = digits * 10 + uint64_t(c - '0');
        ++count;
        scale -= fraction;
      } else {
        dropped = true;
        scale += !fraction;
      }
    };
    if (*at_ == '0') {
      ++at_;
    } else {
      while (at_ != end_ && isDigit(*at_)) gather(*at_++, false);
    }
    bool integer = true;
    if (at_ != end_ && *at_ == '.') {
      integer = false;
      ++at_;
      if (at_ == end_ || !isDigit(*at_)) return false;
      while (at_ != end_ && isDigit(*at_)) gather(*at_++, true);
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      integer = false;
      ++at_;
      const bool negativeExponent = at_ != end_ && *at_ == '-';
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      // The writer's exponents have at most three digits; longer ones (which the full
      // decoders do not all read alike) are left to them.
      const char* exponentEnd = at_ + std::min<ptrdiff_t>(end_ - at_, 3);
      const char* exponentStart = at_;
      int exponent = 0;
      while (at_ != exponentEnd && isDigit(*at_)) exponent = exponent * 10 + (*at_++ - '0');
      if (at_ == exponentStart || (at_ != end_ && isDigit(*at_))) return false;
      scale += negativeExponent ? -exponent : exponent;
    }
    if (integer) {
      at_ = start;
      if (negative) {
        int64_t value = 0;
        if (!number(value)) return false;
        out = static_cast<double>(value);
        return true;
      }
      uint64_t value = 0;
      if (!number(value)) return false;
      out = value <= uint64_t(std::numeric_limits<int64_t>::max())
                ? static_cast<double>(int64_t(value))
                : static_cast<double>(value);
      return true;
    }
    // Digits below 2^53 and a power of ten up to 10^22 are both exact doubles, so one
    // multiplication or division rounds correctly: the result from_chars would give.
    constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!dropped && digits <= (uint64_t(1) << 53) && scale >= -22 && scale <= 22) {
      const auto value = static_cast<double>(digits);
      out = scale < 0 ? value / kPowers[-scale] : value * kPowers[scale];
      if (negative) out = -out;
      return true;
    }
    // The writer's longest double is 24 characters; longer forms are left to the general
    // decoder.
    if (at_ - start > 32) return false;
    const auto [end, error] = std::from_chars(start, at_, out);
    return error == std::errc() && end == at_;
  }
  // The handle of a model's name. The events of a file mostly name one model, so the name
  // met last is kept with its text, which spares looking the text up again.
  ModelName modelNamed(std::string_view text) {
    if (!lastModelText_ || text != *lastModelText_) {
      lastModelText_ = text;
      lastModel_ = ModelName(text);
    }
    return lastModel_;
  }

  // A string with no escapes and no control characters; the whole text was found to be valid
  // UTF-8 first.
  bool string(std::string_view& out) {
    if (!literal("\"")) return false;
    const char* start = at_;
    while (at_ != end_ && *at_ != '"') {
      if (*at_ == '\\' || static_cast<unsigned char>(*at_) < 0x20) return false;
      ++at_;
    }
    if (at_ == end_) return false;
    out = std::string_view(start, size_t(at_ - start));
    ++at_;
    return true;
  }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static uint64_t word(const char* bytes) {
    uint64_t out;
    std::memcpy(&out, bytes, sizeof out);
    return out;
  }

  const char* at_;
  const char* end_;
  std::optional<std::string_view> lastModelText_;
  ModelName lastModel_;
};

// Each record below reads the fields in the order the writer puts them; `key` is the opening
// brace or comma, the quoted name and the colon.
template <size_t N>
using Key = const char (&)[N];

template <size_t N>
bool read(CanonicalReader& in, Key<N> key, int64_t& out) {
  return in.literal(key) && in.number(out);
}
template <size_t N>
bool read(CanonicalReader& in, Key<N> key, uint64_t& out) {
  return in.literal(key) && in.number(out);
}
template <size_t N>
bool read(CanonicalReader& in, Key<N> key, bool& out) {
  return in.literal(key) && in.boolean(out);
}
template <size_t N>
bool read(CanonicalReader& in, Key<N> key, double& out) {
  return in.literal(key) && in.number(out);
}
template <size_t N>
bool read(CanonicalReader& in, Key<N> key, Instant& out) {
  return read(in, key, out.seconds);
}
template <size_t N>
bool read(CanonicalReader& in, Key<N> key, std::string& out) {
  std::string_view text;
  if (!in.literal(key) || !in.string(text)) return false;
  out.assign(text);
  return true;
}
template <size_t N>
bool read(CanonicalReader& in, Key<N> key, ModelName& out) {
  std::string_view text;
  if (!in.literal(key) || !in.string(text)) return false;
  out = in.modelNamed(text);
  return true;
}
template <size_t N>
bool read(CanonicalReader& in, Key<N> key, Provider& out) {
  std::string_view text;
  if (!in.literal(key) || !in.string(text)) return false;
  const std::optional<Provider> provider = providerFromRaw(text);
  if (!provider) return false;
  out = *provider;
  return true;
}

bool read(CanonicalReader& in, Tokens& tokens) {
  return read(in, "{\"input\":", tokens.input) && read(in, ",\"read\":", tokens.read) &&
         read(in, ",\"write\":", tokens.write) && read(in, ",\"longWrite\":", tokens.longWrite) &&
         read(in, ",\"output\":", tokens.output) && read(in, ",\"reasoning\":", tokens.reasoning) &&
         in.literal("}");
}
bool read(CanonicalReader& in, Event& event) {
  return read(in, "{\"key\":", event.key) && read(in, ",\"time\":", event.time) &&
         read(in, ",\"model\":", event.model) && read(in, ",\"provider\":", event.provider) &&
         in.literal(",\"tokens\":") && read(in, event.tokens) && in.literal("}");
}
bool read(CanonicalReader& in, WindowLimit& window) {
  if (!read(in, "{\"minutes\":", window.minutes) || !read(in, ",\"used\":", window.used) ||
      !read(in, ",\"reset\":", window.reset)) {
    return false;
  }
  if (in.peek(',') && !read(in, ",\"title\":", window.title.emplace())) return false;
  return in.literal("}");
}
bool read(CanonicalReader& in, CodexCounts& counts) {
  return read(in, "{\"prompt\":", counts.prompt) && read(in, ",\"read\":", counts.read) &&
         read(in, ",\"write\":", counts.write) && read(in, ",\"output\":", counts.output) &&
         read(in, ",\"think\":", counts.think) && read(in, ",\"total\":", counts.total) &&
         in.literal("}");
}

// "[]" or "[" item ("," item)* "]". The items gather in a list this thread keeps, so that
// `items` is allocated once, at its size, as the general decoder allocates it.
template <class T>
bool read(CanonicalReader& in, std::vector<T>& items) {
  if (!in.literal("[")) return false;
  if (in.literal("]")) return true;
  thread_local std::vector<T> scratch;
  scratch.clear();
  do {
    if (!read(in, scratch.emplace_back())) return false;
  } while (in.literal(","));
  if (!in.literal("]")) return false;
  items.assign(scratch.begin(), scratch.end());
  if (scratch.capacity() > kKeepScratch) scratch = {};
  return true;
}

bool read(CanonicalReader& in, Plan& plan) {
  if (in.literal("{\"name\":")) {
    if (!read(in, "", plan.name.emplace()) || !in.literal(",")) return false;
  } else if (!in.literal("{")) {
    return false;
  }
  return read(in, "\"observed\":", plan.observed) && in.literal(",\"windows\":") &&
         read(in, plan.windows) && in.literal("}");
}

// An optional record under `key`: left out when the key does not come next.
template <size_t N, class T>
bool readOptional(CanonicalReader& in, Key<N> key, std::optional<T>& out) {
  return !in.literal(key) || read(in, out.emplace());
}
// The same for a plain value.
template <size_t N, class T>
bool readOptionalValue(CanonicalReader& in, Key<N> key, std::optional<T>& out) {
  return !in.literal(key) || read(in, "", out.emplace());
}

bool read(CanonicalReader& in, CodexLineage& lineage) {
  return read(in, "{\"copying\":", lineage.copying) && read(in, ",\"marked\":", lineage.marked) &&
         readOptionalValue(in, ",\"created\":", lineage.created) &&
         readOptionalValue(in, ",\"historyStart\":", lineage.historyStart) &&
         readOptionalValue(in, ",\"lineTime\":", lineage.lineTime) && in.literal("}");
}

bool read(CanonicalReader& in, FileState& state) {
  state.readerVersion.reset();
  if (in.literal("{\"readerVersion\":")) {
    if (!in.number(state.readerVersion.emplace()) || !in.literal(",")) return false;
  } else if (!in.literal("{")) {
    return false;
  }
  return read(in, "\"offset\":", state.offset) && read(in, ",\"size\":", state.size) &&
         read(in, ",\"modified\":", state.modified) && read(in, ",\"session\":", state.session) &&
         read(in, ",\"currentModel\":", state.currentModel) &&
         readOptional(in, ",\"previous\":", state.previous) &&
         readOptional(in, ",\"last\":", state.last) && readOptional(in, ",\"plan\":", state.plan) &&
         readOptional(in, ",\"lineage\":", state.lineage) && in.literal(",\"events\":") &&
         read(in, state.events) && read(in, ",\"malformed\":", state.malformed) &&
         in.literal("}") && in.atEnd();
}

}  // namespace

std::optional<FileState> decodeCanonicalFileState(std::string_view text) {
  if (!simdjson::validate_utf8(text.data(), text.size())) return std::nullopt;
  CanonicalReader in(text);
  std::optional<FileState> state(std::in_place);
  if (!read(in, *state)) state.reset();
  return state;
}

}  // namespace brimwell
