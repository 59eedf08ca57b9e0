// Writing raw text into a JSON string, for the tools that generate log lines.
#pragma once

#include <string>
#include <string_view>

namespace brimwell::bench {

// Appends `raw` escaped for use inside a JSON string: quotes, backslashes, line feeds and
// tabs (the only special characters the generated texts contain).
inline void appendEscaped(std::string& out, std::string_view raw) {
  for (char c : raw) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace brimwell::bench
