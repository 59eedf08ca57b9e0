// The 64-bit identity of a text.
#include "core/model/digest.h"

#include <gtest/gtest.h>

namespace brimwell {
namespace {

// Expected values from `printf '%s' TEXT | sha256sum`, first 8 bytes read little-endian.
TEST(DigestTest, FirstEightBytesOfSha256LittleEndian) {
  EXPECT_EQ(digest("abc"), 0xeacf018fbf1678baULL);  // sha256 ba7816bf8f01cfea...
  EXPECT_EQ(digest(""), 0x141cfc9842c4b0e3ULL);     // sha256 e3b0c44298fc1c14...
  EXPECT_EQ(digest("c/019a-session/2026-03-08T14:30:00.123Z"), 0xc720cafffd54bbd1ULL);
  EXPECT_EQ(digest("a/msg_\xc3\xa9"), 0xa4b4b9b344c0fa85ULL) << "UTF-8 bytes as they are";
}

TEST(DigestTest, EveryByteOfTheTextCounts) {
  EXPECT_NE(digest("a/x"), digest("a/x "));
  EXPECT_NE(digest(std::string_view("a\0b", 3)), digest("a"));
}

}  // namespace
}  // namespace brimwell
