// A signal shortly after each local midnight.
#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

#include "core/model/calendar.h"
#include "core/model/instant.h"

namespace brimwell {

// When the day-change refresh is due after `now`: the first instant of the next calendar day
// in `calendar` (a true start of day, also where a daylight saving change skips midnight),
// plus 250 ms so that the new day has surely begun for every reader of the clock.
Instant nextDayChange(Instant now, const Calendar& calendar);

// Emits dayChanged() once shortly after every local midnight. A timer measures elapsed time,
// not the wall clock, and stops while the machine sleeps, so it never waits more than an
// hour before it looks at the clock again, and the owner re-arms it when the clock, the time
// zone or the sleep state changed. Main thread only.
class DayChangeTimer : public QObject {
  Q_OBJECT

 public:
  // `clock` and `calendar` are the current time and the user's current calendar (seams for
  // tests). Starts armed.
  explicit DayChangeTimer(std::function<Instant()> clock = &Instant::now,
                          std::function<Calendar()> calendar = &Calendar::current,
                          QObject* parent = nullptr);

  // Computes the next day change from the clock and calendar as they are now and waits for
  // it.
  void rearm();
  // The day change waited for.
  Instant target() const { return m_target; }

 signals:
  void dayChanged();

 private:
  void fire();

  std::function<Instant()> m_clock;
  std::function<Calendar()> m_calendar;
  QTimer m_timer;
  Instant m_target;
};

}  // namespace brimwell
