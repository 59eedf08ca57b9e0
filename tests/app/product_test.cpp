// The home folder every mode of the program reads.
#include "app/product.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace brimwell {
namespace {

// Sets HOME (or unsets it, for nullopt) for the scope, then puts back what was there.
class ScopedHome {
 public:
  explicit ScopedHome(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("HOME")) m_old = old;
    if (value) {
      setenv("HOME", value->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  ~ScopedHome() {
    if (m_old) {
      setenv("HOME", m_old->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::optional<std::string> m_old;
};

TEST(HomeDirectoryTest, IsHomeElseThePasswordEntryNeverTheRoot) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  const std::string account = entry->pw_dir;
  ASSERT_NE(account, "/") << "the fallback must be told apart from the root";

  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"/tmp/some-home", "/tmp/some-home"},
      {"", account},
      {std::nullopt, account},
  };
  for (const auto& [home, expected] : cases) {
    const ScopedHome scoped(home);
    EXPECT_EQ(homeDirectory(), expected) << home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace brimwell
