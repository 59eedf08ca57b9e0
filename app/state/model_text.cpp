// Turning model identifiers into display names.
#include "app/state/model_text.h"

#include <vector>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace brimwell {
namespace {

// The pieces of `text` between dashes, empty ones dropped.
std::vector<std::string> pieces(std::string_view text) {
  std::vector<std::string> result;
  size_t begin = 0;
  while (begin <= text.size()) {
    const size_t end = std::min(text.find('-', begin), text.size());
    if (end > begin) result.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return result;
}

// Each word (delimited by spaces, tabs or line ends) with its first character in upper case
// and the rest in lower case, in any script: "codex mAX" → "Codex Max".
std::string titleCased(const std::string& text) {
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
  icu::UnicodeString result;
  int32_t at = 0;
  while (at < source.length()) {
    int32_t end = at;
    while (end < source.length() && !u_isWhitespace(source.char32At(end))) {
      end = source.moveIndex32(end, 1);
    }
    if (end > at) {
      const int32_t firstEnd = source.moveIndex32(at, 1);
      icu::UnicodeString first = source.tempSubString(at, firstEnd - at);
      icu::UnicodeString rest = source.tempSubString(firstEnd, end - firstEnd);
      result += first.toUpper(icu::Locale::getRoot());
      result += rest.toLower(icu::Locale::getRoot());
    }
    if (end < source.length()) {
      const int32_t next = source.moveIndex32(end, 1);
      result += source.tempSubString(end, next - end);
      end = next;
    }
    at = end;
  }
  std::string utf8;
  result.toUTF8String(utf8);
  return utf8;
}

std::string joined(const std::vector<std::string>& words, size_t from, const char* separator) {
  std::string result;
  for (size_t i = from; i < words.size(); ++i) {
    if (i > from) result += separator;
    result += words[i];
  }
  return result;
}

}  // namespace

std::string modelName(std::string_view identifier) {
  if (identifier == "unknown") return "Unknown model";
  if (identifier == "codex-auto-review") return "Codex Auto Review";

  std::string t;
  constexpr std::string_view kVendor = "claude-";
  for (size_t at = 0; at < identifier.size();) {
    if (identifier.substr(at, kVendor.size()) == kVendor) {
      at += kVendor.size();
    } else {
      t += identifier[at++];
    }
  }

  if (t.starts_with("gpt-")) {
    const auto words = pieces(std::string_view(t).substr(4));
    if (!words.empty()) {
      std::string name = "GPT\u2011";
      name += words[0];
      if (words.size() > 1) {
        name += ' ';
        name += titleCased(joined(words, 1, " "));
      }
      return name;
    }
  }
  const auto words = pieces(t);
  if (words.size() < 2) return t;
  std::string name = titleCased(words[0]);
  name += ' ';
  name += joined(words, 1, ".");
  return name;
}

std::string source(Provider provider) {
  std::string text = "Last reported by ";
  text += displayName(provider);
  return text;
}

}  // namespace brimwell
