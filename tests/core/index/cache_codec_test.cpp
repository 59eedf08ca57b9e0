// The JSON form of cached reader states: exact round trips and strict decoding.
#include "core/index/cache_codec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/index/canonical_state_decoder.h"
#include "tests/support/boost_cache_decoder.h"

namespace brimwell {
namespace {

// Comparing bit patterns is stricter than `==`, which takes -0.0 and 0.0 for equal.
uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }

void expectSameEvent(const Event& a, const Event& b) {
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(bits(a.time.seconds), bits(b.time.seconds)) << a.time.seconds;
  EXPECT_EQ(a.model, b.model);
  EXPECT_EQ(a.provider, b.provider);
  EXPECT_EQ(a.tokens, b.tokens);
}

// The assertions on optionals and sizes come before any dereference or indexing. A failed one
// leaves only this helper, so the calling test carries on after it.
void expectSameState(const FileState& a, const FileState& b) {
  EXPECT_EQ(a.readerVersion, b.readerVersion);
  EXPECT_EQ(a.offset, b.offset);
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(bits(a.modified), bits(b.modified)) << a.modified;
  EXPECT_EQ(a.session, b.session);
  EXPECT_EQ(a.currentModel, b.currentModel);
  EXPECT_EQ(a.previous, b.previous);
  EXPECT_EQ(a.last, b.last);
  ASSERT_EQ(a.plan.has_value(), b.plan.has_value());
  if (a.plan) {
    EXPECT_EQ(a.plan->name, b.plan->name);
    EXPECT_EQ(bits(a.plan->observed.seconds), bits(b.plan->observed.seconds));
    ASSERT_EQ(a.plan->windows.size(), b.plan->windows.size());
    for (size_t i = 0; i < a.plan->windows.size(); ++i) {
      const WindowLimit& x = a.plan->windows[i];
      const WindowLimit& y = b.plan->windows[i];
      EXPECT_EQ(x.minutes, y.minutes);
      EXPECT_EQ(bits(x.used), bits(y.used));
      EXPECT_EQ(bits(x.reset.seconds), bits(y.reset.seconds));
      EXPECT_EQ(x.title, y.title);
    }
  }
  ASSERT_EQ(a.events.size(), b.events.size());
  for (size_t i = 0; i < a.events.size(); ++i) expectSameEvent(a.events[i], b.events[i]);
  EXPECT_EQ(a.malformed, b.malformed);
}

// A failure is recorded here and a default state returned, so callers can go on comparing without
// checking for an empty result.
FileState roundTrip(const FileState& state) {
  const auto text = encodeFileState(state);
  EXPECT_TRUE(text);
  if (!text) return {};
  const auto decoded = decodeFileState(*text);
  EXPECT_TRUE(decoded) << *text;
  return decoded.value_or(FileState{});
}

// Sets every optional and gives neighbouring fields different values, such as offset 4096 and size
// 8192, so that a swapped or dropped field shows up in the comparison.
FileState fullState() {
  FileState s;
  s.offset = 4096;
  s.size = 8192;
  // More digits than a double can hold: doubles of this size lie about 2.4e-7 apart. What has to
  // survive is the nearest double, not the digits written here.
  s.modified = 1767225600.123456789;
  s.session = 0xfedcba9876543210;  // above INT64_MAX
  s.currentModel = "gpt-5-codex";
  s.previous = CodexCounts{100, 40, 5, 30, 10, 130};
  s.last = CodexCounts{10, 4, 0, 3, 1, 13};
  s.plan = Plan{"Pro Lite",
                Instant{788918400.5},
                {WindowLimit{300, 12.5, Instant{788936400}, std::nullopt},
                 WindowLimit{10080, 100, Instant{789523200.25}, "GPT-5 Codex"}}};
  // The first key, 9007199254740993, is the smallest positive integer a double cannot represent,
  // and the second is the largest 64-bit value. The negative time covers instants before the zero
  // point.
  s.events = {
      Event{(uint64_t{1} << 53) + 1, Instant{788918400.001}, "gpt-5", Provider::codex,
            Tokens(1, 2, 3, 4, 5, 6)},
      Event{UINT64_MAX, Instant{-0.5}, "unknown", Provider::codex, Tokens()},
  };
  s.events[1].tokens.reasoning = 9;  // as stored, without the constructor's clamp
  s.malformed = 3;
  return s;
}

TEST(CacheCodecTest, RoundTripKeepsEveryField) {
  const FileState full = fullState();
  expectSameState(roundTrip(full), full);

  FileState bare;  // every optional absent
  // A new state carries a reader version by default, so it has to be cleared explicitly to be
  // absent.
  bare.readerVersion.reset();
  bare.session = 7;
  const auto text = encodeFileState(bare);
  ASSERT_TRUE(text);
  // Absent optionals are left out of the text altogether rather than written as null, so not even
  // their key may appear.
  for (const char* key : {"readerVersion", "previous", "last", "plan"}) {
    EXPECT_EQ(text->find(key), std::string::npos) << key << " in " << *text;
  }
  expectSameState(roundTrip(bare), bare);

  FileState untitled = full;
  untitled.plan->name.reset();
  // Only the second window of the full state has a title; with it cleared, no title key may remain
  // anywhere in the text.
  untitled.plan->windows[1].title.reset();
  const auto untitledText = encodeFileState(untitled);
  ASSERT_TRUE(untitledText);
  EXPECT_EQ(untitledText->find("\"name\""), std::string::npos);
  EXPECT_EQ(untitledText->find("\"title\""), std::string::npos);
  expectSameState(roundTrip(untitled), untitled);
}

TEST(CacheCodecTest, IsCompactJsonWithExactIdentities) {
  FileState s;
  s.session = UINT64_MAX;
  // This key is just above the signed range and would print as a negative number if it passed
  // through `int64_t`. The session above would print as 18446744073709551616 if it passed through
  // a double.
  s.events = {Event{(uint64_t{1} << 63) + 1, Instant{1}, "gpt-5", Provider::codex, Tokens()}};
  const auto text = encodeFileState(s);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find_first_of(" \n\t"), std::string::npos) << *text;
  EXPECT_NE(text->find("\"session\":18446744073709551615"), std::string::npos) << *text;
  EXPECT_NE(text->find("\"key\":9223372036854775809"), std::string::npos) << *text;
}

// Cached events are compared with freshly read ones, so every double must come back with the
// same bits: log times with millisecond and nanosecond fractions, and arbitrary doubles.
TEST(CacheCodecTest, DoublesRoundTripBitForBit) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(20260308);
  std::uniform_int_distribution<int64_t> seconds(0, 4'102'444'800);  // 1970 ... 2100
  std::uniform_int_distribution<int64_t> fraction(0, 999'999'999);
  auto arbitrary = [&] {
    for (;;) {
      // Any 64 random bits make a double, but about one in 2048 is infinite or not a number. Those
      // are drawn again, since the encoder refuses them.
      const double d = std::bit_cast<double>(random());
      if (std::isfinite(d)) return d;
    }
  };
  // Corner values: both zeros, the smallest subnormal, the largest finite double, and
  // 9007199254740993.0, which the literal itself already rounds to 9007199254740992.
  std::vector<double> values = {1087815338.5291197,     0.0, -0.0, 5e-324,
                                1.7976931348623157e308, 0.1, 1e23, 9007199254740993.0};
  for (int i = 0; i < 20000; ++i) {
    const int64_t s = seconds(random);
    const int64_t ns = fraction(random);
    // The integer division cuts the fraction to whole milliseconds before it is scaled: 123456789
    // ns becomes 123 and then 0.123, as in a log's timestamp.
    values.push_back(Instant::fromUnix(double(s) + double(ns / 1'000'000) / 1e3).seconds);
    values.push_back(double(s) + double(ns) * 1e-9);  // a modification time
    values.push_back(arbitrary());
  }

  FileState state;
  Plan plan;
  for (size_t i = 0; i < values.size(); ++i) {
    state.events.push_back(Event{i, Instant{values[i]}, "gpt-5", Provider::codex, Tokens()});
    plan.windows.push_back(
        WindowLimit{300, values[i], Instant{values[values.size() - 1 - i]}, std::nullopt});
  }
  state.plan = plan;
  // This is -0.0, whose sign would go unnoticed without the comparison of bits.
  state.modified = values[2];
  const FileState back = roundTrip(state);
  ASSERT_EQ(back.events.size(), values.size());
  ASSERT_TRUE(back.plan);
  // Mismatches are counted and checked once, because a wrong conversion could otherwise print a
  // failure for each of the 60008 values.
  size_t wrong = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    wrong += bits(back.events[i].time.seconds) != bits(values[i]);
    wrong += bits(back.plan->windows[i].used) != bits(values[i]);
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(bits(back.modified), bits(values[2]));
}

// A valid state in the cache's text form, with one substitution applied.
std::string cacheText(const std::string& from = "", const std::string& to = "") {
  std::string text =
      R"({"readerVersion":2,"offset":10,"size":20,"modified":1767225600.5,"session":1,)"
      R"("currentModel":"gpt-5","previous":{"prompt":1,"read":0,"write":0,"output":1,)"
      R"("think":0,"total":2},"last":{"prompt":1,"read":0,"write":0,"output":1,"think":0,)"
      R"("total":2},"plan":{"name":"Plus","observed":788918400,"windows":[{"minutes":300,)"
      R"("used":12.5,"reset":788936400,"title":"Spark"}]},"events":[{"key":2,"time":788918400.25,)"
      R"("model":"gpt-5","provider":"codex","tokens":{"input":1,"read":2,"write":3,)"
      R"("longWrite":4,"output":5,"reasoning":1}}],"malformed":0})";
  if (!from.empty()) {
    // Only the first match is replaced: removing `"think":0,` changes `previous` and leaves `last`
    // whole. A pattern that is not found fails the test, so a case cannot pass by decoding the
    // unchanged text.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

TEST(CacheCodecTest, ReadsIdentitiesBeyondDoublePrecisionExactly) {
  // This is 2^53 + 1; a decoder going through a double would return 9007199254740992.
  const auto state = decodeFileState(cacheText(R"("session":1)", R"("session":9007199254740993)"));
  ASSERT_TRUE(state);
  EXPECT_EQ(state->session, 9007199254740993u);

  // One below the largest 64-bit value. As a double it would round up to 2^64, which no longer
  // fits the field.
  const auto high = decodeFileState(cacheText(R"("key":2)", R"("key":18446744073709551614)"));
  ASSERT_TRUE(high);
  EXPECT_EQ(high->events.at(0).key, 18446744073709551614u);
}

TEST(CacheCodecTest, AcceptsIntegersForDoublesAndNullForOptionals) {
  const auto state = decodeFileState(cacheText());
  ASSERT_TRUE(state);
  EXPECT_EQ(state->plan->observed.seconds, 788918400.0);  // written as an integer
  EXPECT_EQ(state->events.at(0).tokens.reasoning, 1);

  // Null stands for an absent optional, an unknown key is skipped together with its nested value,
  // and a double field takes even the largest unsigned 64-bit integer.
  const std::pair<std::string, std::string> cases[] = {
      {R"("readerVersion":2)", R"("readerVersion":null)"},
      {R"("previous":{"prompt":1,"read":0,"write":0,"output":1,"think":0,"total":2})",
       R"("previous":null)"},
      {R"("name":"Plus")", R"("name":null)"},
      {R"("title":"Spark")", R"("title":null)"},
      {R"("plan":)", R"("unknownKey":[1,{}],"plan":)"},
      {R"("used":12.5)", R"("used":18446744073709551615)"},
  };
  for (const auto& [from, to] : cases) {
    EXPECT_TRUE(decodeFileState(cacheText(from, to))) << to;
  }
  // A null version and a missing one must both decode to no version at all. Falling back to the
  // default would make a state of unknown version look current.
  const auto nulls = decodeFileState(cacheText(R"("readerVersion":2)", R"("readerVersion":null)"));
  ASSERT_TRUE(nulls);
  EXPECT_FALSE(nulls->readerVersion);  // not the default version of a new state
  const auto absent = decodeFileState(cacheText(R"("readerVersion":2,)", ""));
  ASSERT_TRUE(absent);
  EXPECT_FALSE(absent->readerVersion);
}

TEST(CacheCodecTest, RefusesMissingKeysAndWrongTypesAnywhere) {
  // Each substitution leaves well-formed JSON, so the refusal comes from the field itself. Integer
  // fields go by spelling and not by value: `10.0` and `1e0` are whole numbers but are refused.
  // Renaming `events` to `other` makes the required key missing, since unknown keys are ignored.
  const std::pair<std::string, std::string> cases[] = {
      // required keys missing, at the top and inside nested records
      {R"("offset":10,)", ""},
      {R"("session":1,)", ""},
      {R"(,"malformed":0)", ""},
      {R"("events":[)", R"("other":[)"},
      {R"("longWrite":4,)", ""},
      {R"("think":0,)", ""},
      {R"("observed":788918400,)", ""},
      {R"("minutes":300,)", ""},
      {R"("provider":"codex",)", ""},
      // wrong JSON types
      {R"("offset":10)", R"("offset":"10")"},
      {R"("offset":10)", R"("offset":10.0)"},
      {R"("malformed":0)", R"("malformed":1e0)"},
      {R"("malformed":0)", R"("malformed":9223372036854775808)"},
      {R"("session":1)", R"("session":-1)"},
      {R"("session":1)", R"("session":1.0)"},
      {R"("key":2)", R"("key":-2)"},
      {R"("minutes":300)", R"("minutes":300.5)"},
      {R"("modified":1767225600.5)", R"("modified":"1767225600.5")"},
      {R"("currentModel":"gpt-5")", R"("currentModel":null)"},
      {R"("readerVersion":2)", R"("readerVersion":true)"},
      {R"("events":[)", R"("events":[1,)"},
      {R"("windows":[)", R"("windows":[[],)"},
      {R"("plan":{)", R"("plan":1,"other":{)"},
      {R"("reasoning":1)", R"("reasoning":false)"},
      {R"("title":"Spark")", R"("title":7)"},
      {R"("provider":"codex")", R"("provider":"Codex")"},
      {R"("provider":"codex")", R"("provider":"openai")"},
      // numbers no double can hold
      {R"("used":12.5)", R"("used":1e400)"},
      {R"("time":788918400.25)", R"("time":-1e400)"},
  };
  for (const auto& [from, to] : cases) {
    EXPECT_FALSE(decodeFileState(cacheText(from, to))) << from << " -> " << to;
  }
}

TEST(CacheCodecTest, RefusesTextThatIsNotOneStateObject) {
  const std::string valid = cacheText();
  ASSERT_TRUE(decodeFileState(valid));
  ASSERT_TRUE(decodeFileState(" \n" + valid + "\n "));
  // A file torn at any byte never decodes.
  for (size_t length = 0; length < valid.size(); ++length) {
    // The last byte is the brace that closes the state, so every shorter prefix is incomplete, the
    // empty one included.
    ASSERT_FALSE(decodeFileState(valid.substr(0, length))) << length;
  }
  // Some of these are valid JSON but no state, such as `{}`, which lacks the required keys. Others
  // hold a good state with something extra around or inside it: a second object, a comment, a
  // trailing comma.
  const std::string foreign[] = {
      "",
      "null",
      "[]",
      "{}",
      R"({"version":1,"files":[]})",
      valid + "x",
      valid + valid,
      "/* note */" + valid,
      cacheText(R"("malformed":0)", R"("malformed":0,)"),
      cacheText("Plus", "Pl\xff"),  // not UTF-8
  };
  for (const std::string& text : foreign) EXPECT_FALSE(decodeFileState(text)) << text;
}

// JSON has no spelling for infinity or NaN, so the encoder returns nothing for the whole state
// when a single double in it is not finite.
TEST(CacheCodecTest, DoesNotEncodeNonFiniteDoubles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::function<void(FileState&)> breakers[] = {
      [&](FileState& s) { s.modified = nan; },
      [&](FileState& s) { s.modified = -inf; },
      [&](FileState& s) { s.events[0].time = Instant{inf}; },
      [&](FileState& s) { s.plan->observed = Instant{nan}; },
      [&](FileState& s) { s.plan->windows[0].used = nan; },
      [&](FileState& s) { s.plan->windows[1].reset = Instant{inf}; },
  };
  for (const auto& breaker : breakers) {
    // Each breaker gets a fresh full state, so exactly one double is bad and the refusal can be
    // pinned to that field.
    FileState state = fullState();
    breaker(state);
    EXPECT_FALSE(encodeFileState(state));
  }
}

// States of every shape the encoder can be given: identities over all 64 bits, integers over
// the signed range, finite doubles of any bit pattern (subnormals and -0 included), texts that
// need escapes or are not ASCII, optional records present or not.
class RandomStates {
 public:
  explicit RandomStates(uint64_t seed) : random_(seed) {}

  FileState next() {
    FileState s;
    if (chance(4))
      s.readerVersion.reset();
    else
      s.readerVersion = integer();
    // Fields are drawn independently, so an offset may exceed the size or be negative. The codec
    // has to carry the values, not judge whether they make sense together.
    s.offset = integer();
    s.size = integer();
    s.modified = real();
    s.session = random_();
    s.currentModel = text();
    if (chance(2)) s.previous = counts();
    if (chance(2)) s.last = counts();
    if (chance(2)) {
      Plan plan{.name = chance(2) ? std::optional(text()) : std::nullopt,
                .observed = Instant{real()},
                .windows = {}};
      for (uint64_t n = random_() % 4; n > 0; --n) {
        // Elements of a braced list are evaluated from left to right, so the draws happen in a
        // fixed order and a seed gives the same window each time.
        plan.windows.push_back(WindowLimit{integer(), real(), Instant{real()},
                                           chance(2) ? std::optional(text()) : std::nullopt});
      }
      s.plan = plan;
    }
    for (uint64_t n = random_() % 12; n > 0; --n) {
      Event event{random_(), Instant{real()}, text(),
                  chance(2) ? Provider::claude : Provider::codex, Tokens()};
      // The counts are assigned one by one after construction, because the constructor would clamp
      // the reasoning count and narrow what is tested.
      event.tokens.input = integer();
      event.tokens.read = integer();
      event.tokens.write = integer();
      event.tokens.longWrite = integer();
      event.tokens.output = integer();
      event.tokens.reasoning = integer();
      s.events.push_back(event);
    }
    s.malformed = integer();
    return s;
  }

 private:
  // True for about one draw in `oneIn`, so `chance(4)` holds a quarter of the time. The argument
  // must not be 0, as it is used as a divisor.
  bool chance(uint64_t oneIn) { return random_() % oneIn == 0; }
  int64_t integer() {
    static constexpr int64_t kEdges[] = {0, 1, -1, INT64_MAX, INT64_MIN, 1'000'000'000'000'000};
    if (chance(3)) return kEdges[random_() % std::size(kEdges)];
    // The shift by 0 to 63 bits spreads the sizes: a shift of 60 leaves -8 to 7, while no shift
    // keeps the full range. Without it nearly all values would have 18 or 19 digits. The sign
    // survives the shift.
    return static_cast<int64_t>(random_()) >> (random_() % 64);
  }
  double real() {
    // Includes both ends of the subnormal range, 5e-324 and the value just below the smallest
    // normal double, the latter negative.
    static constexpr double kEdges[] = {
        0.0, -0.0, 5e-324, -2.2250738585072009e-308, 1.7976931348623157e308, 0.1, 788918400.001};
    if (chance(4)) return kEdges[random_() % std::size(kEdges)];
    for (;;) {
      const double d = std::bit_cast<double>(random_());
      if (std::isfinite(d)) return d;
    }
  }
  std::string text() {
    // The NUL piece needs its explicit length, since a view made from the pointer alone would end
    // before it. Multi-byte characters are kept whole within a piece, so any joining of pieces is
    // still valid UTF-8.
    static constexpr std::string_view kPieces[] = {
        "gpt-6.1-sol", "claude-opus-4-7",  "\"", "\\",      "\n", std::string_view("\0", 1), "\x1f",
        "caf\xc3\xa9", "\xf0\x9f\x98\x80", "/",  "unknown", ""};
    std::string out;
    for (uint64_t n = random_() % 4; n > 0; --n) out += kPieces[random_() % std::size(kPieces)];
    return out;
  }
  CodexCounts counts() {
    return CodexCounts{integer(), integer(), integer(), integer(), integer(), integer()};
  }

  // One generator feeds all draws. Adding, removing or reordering a draw changes every later state
  // of the same seed.
  std::mt19937_64 random_;
};

// Everything the encoder writes reads back as the earlier decoder read it, bit for bit, and
// encodes again to the same bytes.
TEST(CacheCodecTest, DecodesWhatTheEncoderWritesAsTheEarlierDecoderDid) {
  RandomStates states(20261217);
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE(i);
    const FileState state = states.next();
    const auto text = encodeFileState(state);
    ASSERT_TRUE(text);
    const auto decoded = decodeFileState(*text);
    const auto earlier = testing::decodeFileStateWithBoost(*text);
    ASSERT_TRUE(decoded) << *text;
    ASSERT_TRUE(earlier) << *text;
    expectSameState(*decoded, *earlier);
    // Checked against the original as well as the earlier decoder, so an error that both decoders
    // share would still be seen.
    expectSameState(*decoded, state);
    // Equal bytes after a second encoding show that each state has one text form, with nothing
    // lost or respelled on the way.
    EXPECT_EQ(encodeFileState(*decoded), text);
  }
}

// Text the encoder never writes is judged as the earlier decoder judged it, but for numbers
// no 64-bit integer or nonzero double can hold: an integer beyond 64 bits (the earlier one
// read it as a double) fails the text, and a number too small for any double but zero reads
// as zero (the earlier one refused the text). Neither ever reaches a cache file.
TEST(CacheCodecTest, JudgesForeignTextAsTheEarlierDecoderDid) {
  // Puts nested arrays under an unknown key. The state object counts as a level too: 31 arrays
  // make 32 levels and are accepted, while 32 arrays make 33 and are refused.
  const auto nested = [](int depth) {
    return R"("x":)" + std::string(depth, '[') + std::string(depth, ']') + ",";
  };
  struct Case {
    std::string text;
    bool accepted;         // by this decoder
    bool earlierAccepted;  // by the earlier one
  };
  // With a repeated key the last one counts: a string before the good offset is forgiven, one
  // after it is not. The long decimals sit on rounding borders: 1.7976931348623158e308 still
  // rounds to the largest double, while the same number ending in 9 overflows. Likewise
  // 2.4703282292062328e-324 rounds up to the smallest subnormal, and the one ending in 7 rounds
  // down to zero.
  std::vector<Case> cases = {
      {cacheText(), true, true},
      {" \n" + cacheText() + "\n ", true, true},
      {cacheText(R"("offset":10)", R"("offset":5,"offset":10)"), true, true},
      {cacheText(R"("offset":10)", R"("offset":"a","offset":10)"), true, true},
      {cacheText(R"("offset":10)", R"("offset":10,"offset":"a")"), false, false},
      {cacheText(R"("offset":10)", R"("offset":-0)"), true, true},
      {cacheText(R"("used":12.5)", R"("used":-0.0)"), true, true},
      {cacheText(R"("used":12.5)", R"("used":5e-324)"), true, true},
      {cacheText(R"("used":12.5)", R"("used":2.4703282292062328e-324)"), true, true},
      {cacheText(R"("used":12.5)", R"("used":1.7976931348623158e308)"), true, true},
      {cacheText(R"("used":12.5)", R"("used":1.7976931348623159e308)"), false, false},
      {cacheText(R"("used":12.5)", R"("used":3.14159265358979323846264338327950288)"), true, true},
      {cacheText(R"("currentModel":"gpt-5")", R"("currentModel":"\u0067pt-5")"), true, true},
      {cacheText(R"("name":"Plus")", R"("name":"\ud83d\ude00")"), true, true},
      {cacheText(R"("name":"Plus")", R"("name":"\ud800")"), false, false},
      {cacheText(R"("name":"Plus")", R"("name":"\udc00")"), false, false},
      {cacheText(R"("name":"Plus")", "\"name\":\"\xed\xa0\x80\""), false, false},
      {cacheText(R"("name":"Plus")", "\"name\":\"a\tb\""), false, false},
      {cacheText(R"("plan":)", nested(31) + R"("plan":)"), true, true},
      {cacheText(R"("plan":)", nested(32) + R"("plan":)"), false, false},
      {cacheText(R"("plan":)", R"("x":tru,"plan":)"), false, false},
      {cacheText(R"("plan":)", R"("x":01,"plan":)"), false, false},
      {cacheText(R"("plan":)", R"("x":1.,"plan":)"), false, false},
      {"\xef\xbb\xbf" + cacheText(), false, false},
      // The two kinds of number the decoders read differently.
      {cacheText(R"("plan":)", R"("x":123456789012345678901234,"plan":)"), false, true},
      {cacheText(R"("used":12.5)", R"("used":18446744073709551616)"), false, true},
      {cacheText(R"("plan":)", R"("x":-9223372036854775809,"plan":)"), false, true},
      {cacheText(R"("used":12.5)", R"("used":1e-400)"), true, false},
      {cacheText(R"("used":12.5)", R"("used":2.4703282292062327e-324)"), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto decoded = decodeFileState(c.text);
    const auto earlier = testing::decodeFileStateWithBoost(c.text);
    EXPECT_EQ(decoded.has_value(), c.accepted);
    EXPECT_EQ(earlier.has_value(), c.earlierAccepted);
    // Values can only be compared where both decoders accept the text; the differing verdicts are
    // already checked above.
    if (decoded && earlier) expectSameState(*decoded, *earlier);
  }
}

// The quick path reads every text the encoder writes without escapes, exactly as the state
// was; a string that needs escapes is left to the full decoder, which reads it.
TEST(CacheCodecTest, QuickPathReadsWhatTheEncoderWrites) {
  RandomStates states(20261218);
  int quick = 0;
  for (int i = 0; i < 6000; ++i) {
    SCOPED_TRACE(i);
    const FileState state = states.next();
    const auto text = encodeFileState(state);
    ASSERT_TRUE(text);
    const auto decoded = decodeCanonicalFileState(*text);
    // In JSON a backslash occurs only as part of an escape, so finding one in the text is enough
    // to know that the quick path has to decline.
    if (text->find('\\') != std::string::npos) {
      EXPECT_FALSE(decoded) << *text;
      EXPECT_TRUE(decodeFileState(*text)) << *text;
      continue;
    }
    ASSERT_TRUE(decoded) << *text;
    expectSameState(*decoded, state);
    ++quick;
  }
  // Guards the test itself: if nearly all texts had escapes, the comparison of quick results would
  // hardly run.
  EXPECT_GT(quick, 200);  // most of the generator's texts need an escape somewhere, not all
}

// Numbers of every shape the grammar allows, in a double field and in both kinds of integer
// field: whatever the quick path reads, the earlier decoder reads bit for bit the same.
TEST(CacheCodecTest, QuickPathReadsNumbersAsTheEarlierDecoderDoes) {
  std::mt19937_64 random(20261219);
  // Gives 1 to `most` digits, and may start with zeros. That is allowed in a fraction or an
  // exponent but not in an integer part.
  const auto digits = [&](int most) {
    std::string out;
    for (auto n = 1 + random() % uint64_t(most); n > 0; --n) out += char('0' + random() % 10);
    return out;
  };
  const auto number = [&] {
    std::string out = random() % 3 == 0 ? "-" : "";
    // The integer part is a lone 0, or a nonzero digit followed by 0 to 19 more, as `substr(1)`
    // drops one of the 1 to 20 drawn. The result has up to 20 digits and so falls on both sides of
    // the 64-bit limits.
    out += random() % 4 == 0 ? "0" : std::to_string(1 + random() % 9) + digits(20).substr(1);
    // Half of the fractions may run to 25 digits, more than the 17 that identify a double, so
    // correct rounding is put to the test.
    if (random() % 2) out += "." + digits(random() % 2 ? 6 : 25);
    if (random() % 2) {
      out += random() % 2 ? "e" : "E";
      const uint64_t sign = random() % 3;
      if (sign == 1) out += "-";
      if (sign == 2) out += "+";
      // Four digits reach exponents such as 9999, far outside the range of a double, and can also
      // produce leading zeros.
      out += digits(random() % 2 ? 2 : 4);
    }
    return out;
  };
  int quick = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string n = number();
    SCOPED_TRACE(n);
    // The same spelling goes into a double, a signed and an unsigned field, since each has its own
    // rules: -5 suits the first two but not a key.
    const std::string texts[] = {cacheText(R"("used":12.5)", R"("used":)" + n),
                                 cacheText(R"("offset":10)", R"("offset":)" + n),
                                 cacheText(R"("key":2)", R"("key":)" + n)};
    for (const std::string& text : texts) {
      const auto decoded = decodeCanonicalFileState(text);
      // Declining is allowed at any time, as the full decoder then takes over. Only a text that
      // the quick path accepts can be read wrongly.
      if (!decoded) continue;
      const auto earlier = testing::decodeFileStateWithBoost(text);
      ASSERT_TRUE(earlier);
      expectSameState(*decoded, *earlier);
      ++quick;
    }
  }
  // Of the 60000 texts enough must take the quick path, or the loop would pass by declining them
  // all.
  EXPECT_GT(quick, 10000);
}

// Any other form, valid or not, is left to the full decoder: the quick path takes only the
// layout the encoder writes, so that it can never read a text otherwise than the full one.
TEST(CacheCodecTest, QuickPathLeavesEveryOtherFormToTheFullDecoder) {
  // The unchanged text is in the encoder's layout and must be accepted, so each refusal below is
  // due to its substitution alone.
  ASSERT_TRUE(decodeCanonicalFileState(cacheText()));
  struct Case {
    std::string text;
    bool valid;  // read by the full decoder
  };
  // The flag separates unusual from wrong. Reordered keys, added whitespace or `1.25E0001` are
  // legal and still decode the slow way, while a key of 18446744073709551616, one past the largest
  // 64-bit value, fails both decoders.
  const Case cases[] = {
      {" " + cacheText(), true},
      {cacheText() + "\n", true},
      {cacheText(R"("offset":10)", R"("offset":5,"offset":10)"), true},
      {cacheText(R"("offset":10,"size":20)", R"("size":20,"offset":10)"), true},
      {cacheText(R"("plan":)", R"("unknownKey":1,"plan":)"), true},
      {cacheText(R"("title":"Spark")", R"("title":null)"), true},
      {cacheText(R"("currentModel":"gpt-5")", R"("currentModel":"\u0067pt-5")"), true},
      {cacheText(R"("offset":10)", R"("offset":-0)"), true},
      {cacheText(R"("used":12.5)", R"("used":1e-400)"), true},
      {cacheText(R"("used":12.5)", R"("used":1e400)"), false},
      {cacheText(R"("used":12.5)", R"("used":0E0666)"), true},
      {cacheText(R"("used":12.5)", R"("used":1.25E0001)"), true},
      {cacheText(R"("key":2)", R"("key":18446744073709551616)"), false},
      {cacheText(R"("offset":10)", R"("offset":9223372036854775808)"), false},
      {cacheText(R"("offset":10)", R"("offset":10.0)"), false},
      {cacheText(R"("used":12.5)", R"("used":1.)"), false},
      {cacheText(R"("used":12.5)", R"("used":012.5)"), false},
      {cacheText(R"("name":"Plus")", "\"name\":\"P\tlus\""), false},
      {cacheText(R"("name":"Plus")", "\"name\":\"P\xfflus\""), false},
      {cacheText(R"("provider":"codex")", R"("provider":"other")"), false},
      {cacheText().substr(0, cacheText().size() - 1), false},
      {cacheText() + "{}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(decodeCanonicalFileState(c.text));
    EXPECT_EQ(decodeFileState(c.text).has_value(), c.valid);
  }
}

}  // namespace
}  // namespace brimwell
