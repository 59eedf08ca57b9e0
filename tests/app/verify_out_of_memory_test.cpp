// The verify command when memory runs out: one line naming where, status 1, never an abort.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "app/verify.h"
#include "tests/core/index/failing_allocator.h"
#include "tests/support/child_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

// What audit() wrote to a stream, read back.
std::string contents(FILE* stream) {
  std::rewind(stream);
  std::string text;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, stream)) text.append(buffer, n);
  return text;
}

TEST(VerifyOutOfMemoryTest, PrintsOneLineNamingTheStageAndExitsWithOne) {
  testing::TempHome home;
  for (int i = 0; i < 6; ++i) {
    home.write(".claude/projects/p/s" + std::to_string(i) + ".jsonl",
               testing::claudeLine("m" + std::to_string(i), "2026-12-10T10:00:00.000Z", 10, 5));
  }
  // Made before the sweep: an allocation of the test's own must not be the one that fails.
  const std::filesystem::path homePath = home.path();
  const std::filesystem::path cachePath = home.cache();
  const testing::ChildResult child = testing::runInChild([&] {
    std::set<std::string> stages;
    std::string problems;
    testing::failAllocationsFrom(SIZE_MAX, false);
    FILE* out = std::tmpfile();
    FILE* errors = std::tmpfile();
    audit(homePath, cachePath, out, errors);
    std::fclose(out);
    std::fclose(errors);
    const size_t total = testing::allowAllocations();
    for (size_t first = 0; first < total; first += std::max<size_t>(1, total / 200)) {
      // Each run starts from no cache, like the counted one, so every number is reached.
      std::error_code ignored;
      std::filesystem::remove_all(cachePath, ignored);
      out = std::tmpfile();
      errors = std::tmpfile();
      testing::failAllocationsFrom(first, true);
      const int status = audit(homePath, cachePath, out, errors);
      // Threads make the count of a run vary a little: a run that ended before allocation
      // `first` met no failure and must have printed both passes, as usual.
      const bool failed = testing::allowAllocations() > first;
      const std::string said = contents(errors);
      const std::string printed = contents(out);
      const std::string prefix = "brimwell: out of memory during ";
      const std::string suffix = "; the refresh was stopped\n";
      if (!failed) {
        const bool bothPasses =
            printed.starts_with("files ") && printed.find("\nfiles ") != std::string::npos;
        if (status != 0 || !said.empty() || !bothPasses) {
          problems += "unfailed from " + std::to_string(first) + ": status " +
                      std::to_string(status) + ", said \"" + said + "\"\n";
        }
      } else if (status != 1 || !said.starts_with(prefix) || !said.ends_with(suffix) ||
                 said.find('\n') != said.size() - 1) {
        problems += "from " + std::to_string(first) + ": status " + std::to_string(status) +
                    ", said \"" + said + "\"\n";
      } else {
        stages.insert(said.substr(prefix.size(), said.size() - prefix.size() - suffix.size()));
      }
      std::fclose(out);
      std::fclose(errors);
    }
    std::string text = problems + "stages:";
    for (const std::string& stage : stages) text += " " + stage;
    return text;
  });
  ASSERT_TRUE(child.exitedNormally()) << "status " << child.status << "\n" << child.output;
  EXPECT_TRUE(child.output.starts_with("stages:")) << child.output;
  for (const char* stage : {"discovery", "reading", "combination", "reports"}) {
    EXPECT_NE(child.output.find(stage), std::string::npos) << stage << ": " << child.output;
  }
}

}  // namespace
}  // namespace brimwell
