// Key texts: parts and numbers written in order, whether they fit the buffer or spill.
#include "core/readers/key_text.h"

#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/digest.h"

namespace brimwell {
namespace {

using Part = std::variant<std::string, int64_t, uint64_t>;

// Builds keys by streaming text and integers into a KeyText, then compares the text and its digest
// with the plainly joined string. The cases cross the point where the content outgrows the buffer,
// which must not change the result.
TEST(KeyTextTest, WritesPartsAndNumbersInOrderWhateverTheirLength) {
  // The longest number has 20 characters, so 216 bytes plus a number just fit. Starting from 230,
  // the 12 characters of -12345678901 no longer do.
  const std::string near(216, 'n'), full(230, 'f'), longer(300, 'l');
  const uint64_t largest = std::numeric_limits<uint64_t>::max();
  const int64_t smallest = std::numeric_limits<int64_t>::min();
  const struct {
    const char* name;
    std::vector<Part> parts;
    std::string text;
  } cases[] = {
      {"short", {"c/", int64_t{42}, "/x"}, "c/42/x"},
      {"extremes",
       {largest, "/", smallest, "/", int64_t{0}},
       "18446744073709551615/-9223372036854775808/0"},
      {"empty parts", {"", "a", ""}, "a"},
      // 216 bytes leave exactly the room of the longest number.
      {"number just fits", {near, largest}, near + "18446744073709551615"},
      {"number spills", {full, int64_t{-12345678901}}, full + "-12345678901"},
      {"part spills, then more", {"a/", longer, "/", int64_t{7}}, "a/" + longer + "/7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyText key;
    for (const Part& part : c.parts) std::visit([&](const auto& value) { key << value; }, part);
    EXPECT_EQ(key.text(), c.text);
    // Keys digested from a KeyText must match those digested from an ordinary string.
    EXPECT_EQ(key.digest(), digest(c.text));
  }
}

}  // namespace
}  // namespace brimwell
