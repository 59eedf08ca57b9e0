// Model names as shared handles: equality, texts, and handles made on many threads at once.
#include "core/model/model_name.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/model/event.h"

namespace brimwell {
namespace {

TEST(ModelNameTest, TheDefaultIsUnknown) {
  EXPECT_EQ(ModelName().str(), "unknown");
  EXPECT_EQ(ModelName(), ModelName("unknown"));
  EXPECT_EQ(ModelName().id(), 0u);
  EXPECT_EQ(Event().model, "unknown");
}

TEST(ModelNameTest, EqualTextsShareOneHandleAndOthersDoNot) {
  const struct {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"claude-opus-4-5", "claude-opus-4-5", true},
      {"claude-opus-4-5", "claude-opus-4-6", false},
      {"gpt-6.1-sol", "GPT-6.1-SOL", false},  // the handle keeps the text as given
      {"", "", true},
      {"", "unknown", false},
      {std::string("a\0b", 3), std::string("a\0c", 3), false},
      {std::string(300, 'm'), std::string(300, 'm'), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    const ModelName a(c.a), b(c.b);
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(a.id() == b.id(), c.equal);
    EXPECT_EQ(a.str(), c.a);
    EXPECT_EQ(a.view(), c.a);
    EXPECT_EQ(a == c.b, c.equal);
    EXPECT_EQ(a == std::string_view(c.b), c.equal);
  }
}

TEST(ModelNameTest, ConvertsWhereATextIsExpected) {
  const ModelName name("gpt-6.2-sol");
  const std::string copy = name;
  const std::string_view view = name;
  std::ostringstream printed;
  printed << name;
  EXPECT_EQ(copy, "gpt-6.2-sol");
  EXPECT_EQ(view, "gpt-6.2-sol");
  EXPECT_EQ(printed.str(), "gpt-6.2-sol");
  EXPECT_TRUE(name == "gpt-6.2-sol");
  EXPECT_TRUE("gpt-6.2-sol" == name);
  EXPECT_FALSE(name == "gpt-6.2");
}

// A snapshot may hold an event for as long as it likes: the text behind a handle never moves,
// however many names are made after it.
TEST(ModelNameTest, TextsStayWhereTheyAreAsTheTableGrows) {
  const ModelName first("model-that-stays-put");
  const std::string* text = &first.str();
  for (int i = 0; i < 5000; ++i) ModelName("growth-" + std::to_string(i));
  EXPECT_EQ(&first.str(), text);
  EXPECT_EQ(*text, "model-that-stays-put");
  EXPECT_EQ(ModelName("growth-4321").str(), "growth-4321");
}

// Readers make handles on several threads at once: every thread gets the same handle for a
// text, distinct texts get distinct handles, and every text reads back whole.
TEST(ModelNameTest, ThreadsMakingTheSameNamesAgree) {
  constexpr int kThreads = 8, kNames = 400;
  std::vector<std::vector<ModelName>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &made] {
      for (int i = 0; i < kNames; ++i) {
        // Each thread walks the names in its own order.
        const int n = (i * (2 * t + 1)) % kNames;
        made[t].push_back(ModelName("threaded-" + std::to_string(n)));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<uint32_t> ids;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kNames; ++i) {
      const int n = (i * (2 * t + 1)) % kNames;
      const ModelName name = made[t][i];
      ASSERT_EQ(name.str(), "threaded-" + std::to_string(n));
      ASSERT_EQ(name, made[0][n]) << "thread " << t << " name " << n;
      ids.insert(name.id());
    }
  }
  EXPECT_EQ(ids.size(), size_t{kNames});
}

}  // namespace
}  // namespace brimwell
