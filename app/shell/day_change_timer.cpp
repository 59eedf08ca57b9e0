// The timer to the next local midnight.
#include "app/shell/day_change_timer.h"

#include <algorithm>
#include <cmath>

namespace brimwell {
namespace {

constexpr double kAfterMidnight = 0.25;    // seconds
constexpr double kLongestWait = 3600;      // seconds between looks at the clock
constexpr double kSearchSpan = 3 * 86400;  // holds the next day start even across a DST change

}  // namespace

Instant nextDayChange(Instant now, const Calendar& calendar) {
  for (Instant start : calendar.dayStarts(now, now.advanced(kSearchSpan))) {
    if (start > now) return start.advanced(kAfterMidnight);
  }
  return now.advanced(kLongestWait);  // unreachable with a sane calendar; look again later
}

DayChangeTimer::DayChangeTimer(std::function<Instant()> clock, std::function<Calendar()> calendar,
                               QObject* parent)
    : QObject(parent), m_clock(std::move(clock)), m_calendar(std::move(calendar)) {
  m_timer.setSingleShot(true);
  // One wake-up a day (or an hour): a precise timer costs nothing, and a coarse one could
  // fire before midnight.
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, &DayChangeTimer::fire);
  rearm();
}

void DayChangeTimer::rearm() {
  const Instant now = m_clock();
  m_target = nextDayChange(now, m_calendar());
  const double wait = std::clamp(m_target.seconds - now.seconds, 0.0, kLongestWait);
  m_timer.start(static_cast<int>(std::ceil(wait * 1000)));
}

void DayChangeTimer::fire() {
  const bool due = !(m_clock() < m_target);
  if (due) emit dayChanged();
  // Not due: the hourly look, or the timer ran early. Either way wait for the (recomputed)
  // next change.
  rearm();
}

}  // namespace brimwell
