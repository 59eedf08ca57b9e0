// Window names, reset moments and rough durations for the limit notifications.
#include "app/state/limit_notification_text.h"

#include <cmath>

#include "app/state/date_text.h"

namespace brimwell {
namespace {

// "1 hour", "5 hours".
std::string counted(int64_t count, const char* unit) {
  return std::to_string(count) + ' ' + unit + (count == 1 ? "" : "s");
}

// Whole calendar days from the day of `now` to the day of `date`: 0 today, 1 tomorrow;
// -1 for any day before today. More than a week ahead counts as 7.
int daysAhead(Instant date, Instant now, const Calendar& calendar) {
  const Instant today = calendar.startOfDay(now);
  if (date < today) return -1;
  for (int days = 0; days < 7; ++days) {
    if (date < calendar.addingDays(today, days + 1)) return days;
  }
  return 7;
}

// The day part of a reset: empty today, "tomorrow", "on Friday" or "on Dec 24".
std::string dayWords(Instant reset, Instant now, const Calendar& calendar) {
  const int days = daysAhead(reset, now, calendar);
  if (days == 0) return {};
  if (days == 1) return "tomorrow";
  // A week day names only the coming six days unambiguously; a date says the rest.
  if (days > 1 && days < 7) return "on " + formatted(reset, "EEEE");
  return "on " + formatted(reset, "MMM d", now);
}

}  // namespace

std::string limitName(int64_t minutes, const std::optional<std::string>& title) {
  if (title) return *title + " limit";
  if (minutes == 300) return "5-hour limit";
  if (minutes == 1440) return "daily limit";
  if (minutes == 10080) return "weekly limit";
  if (minutes % 1440 == 0) return std::to_string(minutes / 1440) + "-day limit";
  if (minutes % 60 == 0) return std::to_string(minutes / 60) + "-hour limit";
  return std::to_string(minutes) + "-minute limit";
}

std::string resetMoment(Instant reset, Instant now, const Calendar& calendar) {
  const std::string day = dayWords(reset, now, calendar);
  const std::string time = "at " + formatted(reset, "h:mm a");
  return day.empty() ? time : day + ' ' + time;
}

std::string resetDay(Instant reset, Instant now, const Calendar& calendar) {
  const std::string day = dayWords(reset, now, calendar);
  return day.empty() ? "at " + formatted(reset, "h:mm a") : day;
}

std::string aboutDuration(double seconds) {
  const double minutes = std::max(seconds, 0.0) / 60;
  if (std::llround(minutes / 5) * 5 < 60) {
    return "about " + counted(std::max<int64_t>(std::llround(minutes / 5) * 5, 5), "minute");
  }
  const int64_t hours = std::llround(minutes / 60);
  if (hours < 24) return "about " + counted(hours, "hour");
  return "about " + counted(std::max<int64_t>(std::llround(minutes / 1440), 1), "day");
}

}  // namespace brimwell
