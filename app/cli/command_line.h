// What the command line asks for: the interface, the verify or status command, help, version.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brimwell {

// How `brimwell status` prints its numbers.
enum class StatusFormat { text, json, waybar };

struct StatusOptions {
  int days = 1;  // 1, 7, 30 or 90
  StatusFormat format = StatusFormat::text;
  std::optional<bool> used;  // limits as used (true) or left; absent: the preference
  bool watch = false;        // keep running and print again when the numbers change
};

struct CommandLine {
  enum class Action { interface, verify, status, help, version, invalid };
  Action action = Action::interface;
  std::filesystem::path cache;  // verify: the cache directory as given
  StatusOptions status;         // status: its options
  std::string error;            // invalid: what was wrong, one line without a line end
};

// Reads the arguments after the program name. No arguments, or only the toolkit's own
// options (-platform xcb, -style …, which the interface passes on), start the interface.
// Pure.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The usage text printed by --help and after a bad option, ending in a line feed.
std::string usageText();

}  // namespace brimwell
