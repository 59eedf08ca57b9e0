// The light, dark or system appearance the user picked.
#pragma once

#include <string_view>

namespace brimwell {

enum class AppearanceMode { system, light, dark };

// "system", "light" or "dark": how the choice is stored in the preferences.
constexpr std::string_view rawValue(AppearanceMode mode) {
  switch (mode) {
    case AppearanceMode::light:
      return "light";
    case AppearanceMode::dark:
      return "dark";
    case AppearanceMode::system:
      break;
  }
  return "system";
}

// "light" and "dark" pick those; any other text, stored by an older or newer version or
// edited by hand, follows the system.
constexpr AppearanceMode appearanceFromRaw(std::string_view text) {
  if (text == "light") return AppearanceMode::light;
  if (text == "dark") return AppearanceMode::dark;
  return AppearanceMode::system;
}

}  // namespace brimwell
