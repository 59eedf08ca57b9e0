// Reading the command line.
#include "app/cli/command_line.h"

#include <algorithm>
#include <array>

namespace brimwell {
namespace {

using Action = CommandLine::Action;

// Every field but action and error keeps its default, and the callers return the result at once,
// so options parsed before a mistake are dropped.
CommandLine invalid(std::string error) {
  CommandLine line;
  line.action = Action::invalid;
  line.error = std::move(error);
  return line;
}

// The toolkit's own options that take a value, and those that stand alone. A desktop
// environment or a user may pass them to any Qt program; the application object reads them.
constexpr std::array<std::string_view, 12> kToolkitOptionsWithValue{
    "-platform",        "-platformpluginpath",
    "-platformtheme",   "-plugin",
    "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle",    "-session",
    "-display",         "-style",
    "-stylesheet",      "-name"};
// Kept apart from the list above because a flag uses up one argument and the others two.
constexpr std::array<std::string_view, 5> kToolkitFlags{"-reverse", "-nograb", "-dograb", "-sync",
                                                        "-widgetcount"};

// N is deduced, so one function serves both lists. The match is exact and case-sensitive.
template <size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Splits "--name=value" into its two halves; `value` is absent without "=".
std::pair<std::string_view, std::optional<std::string_view>> split(std::string_view argument) {
  // Only the first "=" splits, so a value may hold more of them. "--days=7" gives "--days" and
  // "7", while "--days=" gives a value that is present but empty. The views point into the
  // argument's own storage.
  const size_t equals = argument.find('=');
  if (equals == std::string_view::npos || !argument.starts_with("--")) return {argument, {}};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

// Expects the arguments after the word "status". A repeated option overwrites the earlier one, so
// "--days 7 --days 30" ends at 30; the first bad option ends the parse.
CommandLine parseStatus(std::span<const std::string_view> arguments) {
  CommandLine line;
  line.action = Action::status;
  StatusOptions& options = line.status;
  for (size_t i = 0; i < arguments.size(); ++i) {
    auto [name, inlineValue] = split(arguments[i]);
    // The value of an option that takes one: after "=" or as the next argument.
    auto value = [&]() -> std::optional<std::string_view> {
      if (inlineValue) return inlineValue;
      // Moving i takes the next argument out of the loop, whatever it looks like, so call this
      // once per option. For "--days 7", i goes from 0 to 1 here and the loop goes on at 2.
      if (i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    if (name == "--days") {
      const auto days = value();
      // An absent value equals none of these, so a missing one lands in the error too. The exact
      // texts also keep std::stoi from throwing.
      if (days == "1" || days == "7" || days == "30" || days == "90") {
        options.days = std::stoi(std::string(*days));
      } else {
        return invalid("--days takes 1, 7, 30 or 90");
      }
    } else if (name == "--format") {
      const auto format = value();
      if (format == "text") {
        options.format = StatusFormat::text;
      } else if (format == "json") {
        options.format = StatusFormat::json;
      } else if (format == "waybar") {
        options.format = StatusFormat::waybar;
      } else {
        return invalid("--format takes text, json or waybar");
      }
    } else if (name == "--used" && !inlineValue) {
      // Either flag makes the optional present, which overrides the preference; the last one given
      // wins. "--used=1" has an inline value and ends as an unknown option.
      options.used = true;
    } else if (name == "--left" && !inlineValue) {
      options.used = false;
    } else if (name == "--watch" && !inlineValue) {
      options.watch = true;
    } else if ((name == "--help" || name == "-h") && !inlineValue) {
      // Later arguments are not looked at, but an earlier mistake has already returned: "--days 5
      // --help" is invalid.
      line.action = Action::help;
      return line;
    } else {
      return invalid("unknown status option '" + std::string(arguments[i]) + "'");
    }
  }
  return line;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
  // Must come before front(), which is undefined on an empty span.
  if (arguments.empty()) return {};
  const std::string_view first = arguments.front();
  if (first == "--help" || first == "-h" || first == "help") {
    CommandLine line;
    line.action = Action::help;
    return line;
  }
  if (first == "--version") {
    CommandLine line;
    line.action = Action::version;
    return line;
  }
  if (first == "--verify") {
    // The count includes "--verify" itself. The folder is stored as given, without looking at the
    // disk.
    if (arguments.size() != 2) return invalid("--verify takes one cache folder");
    CommandLine line;
    line.action = Action::verify;
    line.cache = std::filesystem::path(arguments[1]);
    return line;
  }
  if (first == "status") return parseStatus(arguments.subspan(1));

  for (size_t i = 0; i < arguments.size(); ++i) {
    if (contains(kToolkitFlags, arguments[i])) continue;
    // The value is skipped unread, even if it starts with "-". As the last argument, such an
    // option has no value and falls through to the error.
    if (contains(kToolkitOptionsWithValue, arguments[i]) && i + 1 < arguments.size()) {
      ++i;
      continue;
    }
    const bool option = arguments[i].starts_with('-');
    return invalid(std::string(option ? "unknown option '" : "unknown command '") +
                   std::string(arguments[i]) + "'");
  }
  // Reached only when every argument belonged to the toolkit; the default action is the interface.
  return {};
}

// The periods, formats and defaults repeat what parseStatus accepts and StatusOptions sets, so
// change them together.
std::string usageText() {
  return "Usage: brimwell                  start the desktop application\n"
         "       brimwell status [options]  print today's tokens, cost and limits\n"
         "       brimwell --verify CACHEDIR refresh an index in CACHEDIR twice and print its "
         "counters\n"
         "       brimwell --help | --version\n"
         "\n"
         "Options of status:\n"
         "  --days 1|7|30|90            the period (default 1: today)\n"
         "  --format text|json|waybar   plain lines, a JSON object, or one line for a waybar\n"
         "                              custom module (default text)\n"
         "  --used, --left              show limits as used or as left (default: the\n"
         "                              application's setting)\n"
         "  --watch                     keep running; print again whenever the numbers change\n"
         "\n"
         "status exits 0; 1 when the index cache cannot be used (the numbers are still\n"
         "printed, read without it); 2 for a bad option.\n";
}

}  // namespace brimwell
