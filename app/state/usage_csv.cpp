// Grouping events by day and model, and writing the groups as CSV rows.
#include "app/state/usage_csv.h"

#include <charconv>
#include <map>
#include <memory>
#include <tuple>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "app/state/date_text.h"
#include "core/model/totals.h"

namespace brimwell {
namespace {

// Ordered by identifier bytes (UTF-8 byte order is code point order, so upper case sorts
// before lower case), then Claude Code before Codex.
using ModelKey = std::pair<std::string, Provider>;
using DayGroups = std::map<ModelKey, Totals>;

// An identifier a spreadsheet reader can take for a model name starts with a letter.
bool startsWithLetter(const std::string& identifier) {
  if (identifier.empty()) return false;
  int32_t at = 0;
  UChar32 first;
  U8_NEXT(identifier.data(), at, static_cast<int32_t>(identifier.size()), first);
  return first >= 0 && u_isalpha(first);
}

void appendNumber(std::string& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// "%.6f" without the process locale: to_chars always writes "." and never groups.
void appendCost(std::string& out, double dollars) {
  char digits[400];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, dollars, std::chars_format::fixed, 6);
  out.append(digits, result.ptr);
}

void appendRow(std::string& out, const std::string& day, const ModelKey& key, const Totals& sum) {
  const Tokens& t = sum.tokens;
  const int64_t total = t.total();
  out += day;
  out += ',';
  out += displayName(key.second);
  out += ',';
  out += startsWithLetter(key.first) ? key.first : "unknown";
  for (int64_t value :
       {sum.requests, t.input, t.read, t.write, t.longWrite, t.output, t.reasoning, total}) {
    out += ',';
    appendNumber(out, value);
  }
  out += ',';
  if (sum.unknown != total) appendCost(out, sum.dollars);
  out += ',';
  appendNumber(out, sum.unknown);
  out += "\r\n";
}

// Formats day starts as "yyyy-MM-dd" in the calendar's zone.
class DayFormatter {
 public:
  explicit DayFormatter(const Calendar& calendar)
      : formatter_(icu::UnicodeString(u"yyyy-MM-dd"), icu::Locale("en_US_POSIX"), status_) {
    formatter_.adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.zoneId())));
  }
  std::string operator()(Instant day) {
    icu::UnicodeString text;
    formatter_.format(day.unixSeconds() * 1000, text);
    std::string result;
    text.toUTF8String(result);
    return result;
  }

 private:
  UErrorCode status_ = U_ZERO_ERROR;
  icu::SimpleDateFormat formatter_;
};

}  // namespace

std::string csv(std::span<const Event> events, Instant start, Instant finish,
                std::optional<Provider> provider, const Calendar& calendar) {
  std::map<Instant, DayGroups> days;
  // Events come mostly in time order, so the day of the previous event usually holds the
  // next one as well and the calendar is asked once per day.
  Instant dayStart = Instant::distantPast();
  Instant dayEnd = Instant::distantPast();
  DayGroups* day = nullptr;
  // Runs of events of one model are common too; the last group is tried before the map.
  Totals* group = nullptr;
  const Event* groupEvent = nullptr;
  for (const Event& event : events) {
    if (!(start <= event.time && event.time <= finish)) continue;
    if (provider && *provider != event.provider) continue;
    if (event.time < dayStart || !(event.time < dayEnd)) {
      dayStart = calendar.startOfDay(event.time);
      dayEnd = calendar.startOfDay(calendar.addingDays(dayStart, 1));
      // A calendar that cannot place the time: look its day up again for the next event.
      if (!(dayStart <= event.time && event.time < dayEnd)) dayEnd = event.time;
      day = &days[dayStart];
      group = nullptr;
    }
    if (!group || groupEvent->provider != event.provider || groupEvent->model != event.model) {
      group = &(*day)[ModelKey{event.model, event.provider}];
      groupEvent = &event;
    }
    group->add(event);
  }

  std::string out = "\xEF\xBB\xBF";
  out += kCsvHeader;
  out += "\r\n";
  DayFormatter dayText(calendar);
  for (const auto& [date, models] : days) {
    const std::string text = dayText(date);
    for (const auto& [key, sum] : models) appendRow(out, text, key, sum);
  }
  return out;
}

std::string exportFileName(Instant now, Period period) {
  std::string name = "Brimwell-";
  name += formatted(now, "yyyy-MM-dd");
  name += '-';
  name += std::to_string(rawValue(period));
  name += "d.csv";
  return name;
}

}  // namespace brimwell
