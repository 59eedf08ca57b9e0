// Turning model identifiers into display names.
#include "app/state/model_text.h"

#include <vector>

#include <memory>

#include <unicode/brkiter.h>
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
    // After the last dash find() gives npos, which min turns into the text's size: the last piece
    // is still taken, and `begin` then passes the size and ends the loop.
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
      // Indexes count UTF-16 units, so the first character may take two; moveIndex32 keeps such a
      // pair whole.
      const int32_t firstEnd = source.moveIndex32(at, 1);
      icu::UnicodeString first = source.tempSubString(at, firstEnd - at);
      icu::UnicodeString rest = source.tempSubString(firstEnd, end - firstEnd);
      // The root locale keeps the casing independent of the user's: under Turkish rules "i" would
      // become a dotted capital.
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
    // Drops the prefix wherever it occurs, not just at the start: "claude-opus-4-5" becomes
    // "opus-4-5", which the last step turns into "Opus" and "4.5".
    if (identifier.substr(at, kVendor.size()) == kVendor) {
      at += kVendor.size();
    } else {
      t += identifier[at++];
    }
  }

  if (t.starts_with("gpt-")) {
    const auto words = pieces(std::string_view(t).substr(4));
    // A bare "gpt-" has no pieces; it falls through to the general case and comes back as it is.
    if (!words.empty()) {
      std::string name = "GPT\u2011";
      name += words[0];
      if (words.size() > 1) {
        name += ' ';
        // Only the words after the version are recased: "5.1-codex-max" gives "5.1", then "Codex
        // Max".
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

std::string planName(std::string_view name) {
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  // One space for each run of white space or control characters, none at the ends. Marks and
  // overrides of direction are dropped: one left open would turn the rest of the line around.
  const auto directional = [](UChar32 c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
  };
  icu::UnicodeString cleaned;
  bool space = false;
  for (int32_t at = 0; at < source.length(); at = source.moveIndex32(at, 1)) {
    const UChar32 c = source.char32At(at);
    // Skipped before the space test, so a mark between two spaces doesn't split the run in two.
    if (directional(c)) continue;
    if (u_isWhitespace(c) || u_charType(c) == U_CONTROL_CHAR) {
      // The space is only remembered here and written before the next kept character, so trailing
      // blanks leave nothing; leading ones are ignored because `cleaned` is still empty. "  Pro \t
      // Max " becomes "Pro Max".
      space = !cleaned.isEmpty();
      continue;
    }
    if (space) cleaned += u' ';
    space = false;
    cleaned += c;
  }
  // Cut between grapheme clusters, so no emoji or accent is split.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> clusters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // If ICU can't supply the iterator, the name stays at its full length.
  if (U_SUCCESS(status)) {
    clusters->setText(cleaned);
    int32_t end = clusters->first();
    int count = 0;
    while (end != icu::BreakIterator::DONE && count < kPlanNameLength) {
      end = clusters->next();
      ++count;
    }
    // DONE means fewer than 32 clusters, and an `end` at the text's length exactly 32; both stay
    // whole. With 33, the first 31 are kept and the ellipsis takes the last place.
    if (end != icu::BreakIterator::DONE && end < cleaned.length()) {
      clusters->first();
      const int32_t kept = clusters->next(kPlanNameLength - 1);
      // The iterator works on `cleaned`, so the cut position is taken before the text changes.
      // Trimming avoids a space before the ellipsis.
      cleaned.truncate(kept);
      cleaned.trim();
      cleaned += u'\u2026';
    }
  }
  bool rightToLeft = false;
  for (int32_t at = 0; at < cleaned.length() && !rightToLeft; at = cleaned.moveIndex32(at, 1)) {
    const UCharDirection direction = u_charDirection(cleaned.char32At(at));
    rightToLeft = direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
  }
  // Added after the cut, so the marks neither count towards the length nor get cut off. The
  // closing one keeps digits that follow the name, as in "5-hour limit", from joining its
  // right-to-left run.
  if (rightToLeft) {
    cleaned.insert(0, u'\u200E');
    cleaned += u'\u200E';
  }
  std::string utf8;
  cleaned.toUTF8String(utf8);
  return utf8;
}

std::string source(Provider provider) {
  std::string text = "Last reported by ";
  text += displayName(provider);
  return text;
}

}  // namespace brimwell
