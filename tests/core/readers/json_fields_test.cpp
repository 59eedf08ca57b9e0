// Typed reads straight off simdjson's tape: types, nulls, skipped values, repeated keys.
#include "core/readers/json_fields.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/core/readers/reader_fixture.h"

namespace brimwell {
namespace {

// The members "s" (text), "i" (integer), "d" (any number) and "o" → "i" of one document.
struct Read {
  bool object = false;  // the top level is an object
  bool failed = false;
  std::optional<std::string_view> s;
  std::optional<int64_t> i;
  std::optional<double> d;
  bool hasO = false;
  std::optional<int64_t> oi;
};

Read readAll(simdjson::dom::parser& parser, std::string_view text) {
  const testing::PaddedLine padded(text);
  Read read;
  const json::Record root = json::parseObject(parser, padded.view());
  read.object = root.present;
  json::Fields fields(parser);
  json::Record o;
  fields.read(root, json::member("s", read.s), json::member("i", read.i), json::member("d", read.d),
              json::member("o", o));
  fields.read(o, json::member("i", read.oi));
  read.hasO = o.present;
  read.failed = fields.failed();
  return read;
}

TEST(JsonFieldsTest, ReadsEachTypeAndRefusesTheOthers) {
  const struct {
    const char* json;
    bool failed;
    std::optional<std::string_view> s;
    std::optional<int64_t> i;
    std::optional<double> d;
  } cases[] = {
      {R"({"s":"a\"b","i":-7,"d":2.5})", false, "a\"b", -7, 2.5},
      {R"({"s":null,"i":null,"d":null,"o":null})", false, {}, {}, {}},
      {R"({"d":9223372036854775807})", false, {}, {}, 9223372036854775807.0},
      {R"({"d":18446744073709551615})", false, {}, {}, 18446744073709551615.0},
      {R"({"i":9223372036854775807})", false, {}, INT64_MAX, {}},
      {R"({"i":9223372036854775808})", true, {}, {}, {}},
      {R"({"i":5.0})", true, {}, {}, {}},
      {R"({"i":1e3})", true, {}, {}, {}},
      {R"({"i":"5"})", true, {}, {}, {}},
      {R"({"s":5})", true, {}, {}, {}},
      {R"({"s":true})", true, {}, {}, {}},
      {R"({"d":false})", true, {}, {}, {}},
      {R"({"d":[1]})", true, {}, {}, {}},
      {R"({"o":[]})", true, {}, {}, {}},
      {R"({"o":"x"})", true, {}, {}, {}},
      // Keys are compared unescaped.
      {R"({"\u0073":"t","\u0069":1})", false, "t", 1, {}},
      // The last of a repeated key counts, a refused one fails the whole read.
      {R"({"i":1,"i":2})", false, {}, 2, {}},
      {R"({"i":1,"i":null})", false, {}, {}, {}},
      {R"({"i":"x","i":2})", true, {}, 2, {}},
      // Values of other keys are stepped over whatever they hold.
      {R"({"a":{"i":"x","s":[1,{"d":"y"}]},"b":[[],{}],"c":1.5,"e":-1,"f":18446744073709551615,)"
       R"("g":"i","h":true,"k":null,"i":3,"s":"z","d":1})",
       false, "z", 3, 1.0},
      // Keys that only begin or end like a listed one.
      {R"({"ss":1,"is":"x"," i":[],"i ":{}})", false, {}, {}, {}},
  };
  simdjson::dom::parser parser;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const Read read = readAll(parser, c.json);
    EXPECT_TRUE(read.object);
    EXPECT_EQ(read.failed, c.failed);
    EXPECT_EQ(read.s, c.s);
    EXPECT_EQ(read.i, c.i);
    EXPECT_EQ(read.d, c.d);
  }
}

TEST(JsonFieldsTest, ReadsNestedRecords) {
  simdjson::dom::parser parser;
  const Read read = readAll(parser, R"({"o":{"x":[{"i":1}],"i":4,"y":{"i":5}},"i":6})");
  EXPECT_FALSE(read.failed);
  EXPECT_TRUE(read.hasO);
  EXPECT_EQ(read.oi, 4);
  EXPECT_EQ(read.i, 6);
  // An empty object and the last of two.
  EXPECT_EQ(readAll(parser, R"({"o":{}})").oi, std::nullopt);
  EXPECT_EQ(readAll(parser, R"({"o":{"i":1},"o":{"i":2}})").oi, 2);
}

TEST(JsonFieldsTest, OnlyAnObjectIsARecord) {
  simdjson::dom::parser parser;
  for (const char* json : {"[]", "null", "1", "\"{}\"", "", "{", "{} {}", "{\"i\":1,}"}) {
    SCOPED_TRACE(json);
    const Read read = readAll(parser, json);
    EXPECT_FALSE(read.object);
    EXPECT_FALSE(read.failed);
    EXPECT_EQ(read.i, std::nullopt);
  }
  EXPECT_TRUE(readAll(parser, " {} ").object);
}

}  // namespace
}  // namespace brimwell
