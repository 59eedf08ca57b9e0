// Which action and options each command line asks for.
#include "app/cli/command_line.h"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace brimwell {
namespace {

using Action = CommandLine::Action;

// Takes the arguments without the program name. The vector lets each test write them as a braced
// list.
CommandLine parse(std::vector<std::string_view> arguments) { return parseCommandLine(arguments); }

TEST(CommandLineTest, ChoosesTheAction) {
  // Options such as -platform lead to the interface, but only with their value: "-platform xcb"
  // does, "-platform" alone is invalid. Help wins even after "status", while a stray word or an
  // unknown option is refused.
  const struct {
    std::vector<std::string_view> arguments;
    Action action;
  } cases[] = {
      {{}, Action::interface},
      {{"-platform", "xcb"}, Action::interface},
      {{"-style", "Fusion", "-reverse"}, Action::interface},
      {{"--help"}, Action::help},
      {{"-h"}, Action::help},
      {{"status", "--help"}, Action::help},
      {{"--version"}, Action::version},
      {{"--verify", "/tmp/cache"}, Action::verify},
      {{"status"}, Action::status},
      // A typo no longer starts the interface: it names itself and shows the usage.
      {{"--verfy", "/tmp/cache"}, Action::invalid},
      {{"--verify"}, Action::invalid},
      {{"--verify", "a", "b"}, Action::invalid},
      {{"stats"}, Action::invalid},
      {{"-platform"}, Action::invalid},
      {{"status", "--days", "2"}, Action::invalid},
      {{"status", "--days"}, Action::invalid},
      {{"status", "--format", "xml"}, Action::invalid},
      {{"status", "--used=yes"}, Action::invalid},
      {{"status", "extra"}, Action::invalid},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Joins the arguments so that a failure names its row. EXPECT rather than ASSERT lets the
    // remaining rows run.
    for (auto argument : c.arguments) shown += std::string(argument) + ' ';
    EXPECT_EQ(parse(c.arguments).action, c.action) << shown;
  }
}

// `used` has three states: unset without an option, true after --used, false after --left.
TEST(CommandLineTest, ReadsTheStatusOptions) {
  const CommandLine defaults = parse({"status"});
  EXPECT_EQ(defaults.status.days, 1);
  EXPECT_EQ(defaults.status.format, StatusFormat::text);
  EXPECT_FALSE(defaults.status.used.has_value()) << "the preference decides";
  EXPECT_FALSE(defaults.status.watch);

  // Mixes both spellings of a value, "--days 90" and "--format=waybar". The check further down
  // swaps them, so each option is read in both forms.
  const CommandLine line =
      parse({"status", "--days", "90", "--format=waybar", "--left", "--watch"});
  // Stops here on another action, since the status options would then say nothing useful.
  ASSERT_EQ(line.action, Action::status);
  EXPECT_EQ(line.status.days, 90);
  EXPECT_EQ(line.status.format, StatusFormat::waybar);
  EXPECT_EQ(line.status.used, false);
  EXPECT_TRUE(line.status.watch);

  EXPECT_EQ(parse({"status", "--days=7", "--format", "json", "--used"}).status.days, 7);
  EXPECT_EQ(parse({"status", "--left", "--used"}).status.used, true) << "the last one wins";
  EXPECT_EQ(parse({"--verify", "rel/cache"}).cache, "rel/cache");
}

// The messages quote the argument as typed. Unknown options are worded differently before and
// after "status", and 14 is refused although it is a number, because only four day counts are
// allowed.
TEST(CommandLineTest, SaysWhatWasWrong) {
  EXPECT_EQ(parse({"--frobnicate"}).error, "unknown option '--frobnicate'");
  EXPECT_EQ(parse({"stats"}).error, "unknown command 'stats'");
  EXPECT_EQ(parse({"status", "--days", "14"}).error, "--days takes 1, 7, 30 or 90");
  EXPECT_EQ(parse({"status", "-x"}).error, "unknown status option '-x'");
}

}  // namespace
}  // namespace brimwell
