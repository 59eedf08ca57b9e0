// Events, local times and a scripted index for the application-state tests.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QString>
#include <QThread>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include "app/state/store_environment.h"
#include "core/index/snapshot.h"
#include "core/model/calendar.h"
#include "core/model/event.h"
#include "core/model/instant.h"

namespace brimwell::testing {

// The zone the test main sets as the system's.
inline Calendar newYork() { return *Calendar::named("America/New_York"); }

// A wall-clock time in New York.
inline Instant local(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone("America/New_York"), status);
  calendar.clear();
  calendar.set(year, month - 1, day, hour, minute, second);
  return Instant::fromUnix(calendar.getTime(status) / 1000);
}

inline Event event(Instant time, std::string model = "claude-opus-4-5",
                   Provider provider = Provider::claude,
                   Tokens tokens = Tokens(100, 0, 0, 0, 50, 0)) {
  static std::atomic<uint64_t> keys{1};
  return Event{keys++, time, std::move(model), provider, tokens};
}

// Stands in for the usage index: hands out the events and revision the test sets, reports
// the progress steps it is given, records each call, and can be held open to keep a refresh
// running. Called on the store's background thread.
class ScriptedIndex {
 public:
  void set(std::vector<Event> events, uint64_t revision) {
    std::lock_guard lock(m_mutex);
    m_events = std::make_shared<const std::vector<Event>>(std::move(events));
    m_revision = revision;
  }
  // Applied to every snapshot before it is handed out: plans, counts, a fixed date.
  void adjust(std::function<void(Snapshot&)> change) {
    std::lock_guard lock(m_mutex);
    m_adjust = std::move(change);
  }
  void setProgressSteps(std::vector<double> steps) {
    std::lock_guard lock(m_mutex);
    m_steps = std::move(steps);
  }
  // While closed, refreshes block after reporting their progress.
  void close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
  }
  void open() {
    {
      std::lock_guard lock(m_mutex);
      m_closed = false;
    }
    m_changed.notify_all();
  }
  // The `rebuild` argument of every refresh so far.
  std::vector<bool> calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
  }
  QString lastThreadName() const {
    std::lock_guard lock(m_mutex);
    return m_threadName;
  }
  // Whether a refresh is waiting at the closed gate.
  bool waiting() const {
    std::lock_guard lock(m_mutex);
    return m_waiting;
  }

  Snapshot refresh(bool rebuild, const UsageIndex::Progress& progress) {
    std::unique_lock lock(m_mutex);
    m_calls.push_back(rebuild);
    m_threadName = QThread::currentThread()->objectName();
    const auto steps = m_steps;
    lock.unlock();
    for (double step : steps) {
      if (progress) progress(step);
    }
    lock.lock();
    m_waiting = true;
    m_changed.wait(lock, [&] { return !m_closed; });
    m_waiting = false;
    Snapshot snapshot;
    snapshot.events = EventList(m_events);
    snapshot.revision = m_revision;
    if (m_adjust) m_adjust(snapshot);
    return snapshot;
  }

  // An environment whose refresh is this index.
  StoreEnvironment environment(std::function<Instant()> clock) {
    StoreEnvironment env;
    env.home = "/nonexistent-home";
    env.clock = std::move(clock);
    env.calendar = newYork;
    env.refresh = [this](bool rebuild, const UsageIndex::Progress& progress) {
      return refresh(rebuild, progress);
    };
    return env;
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::shared_ptr<const std::vector<Event>> m_events = std::make_shared<const std::vector<Event>>();
  uint64_t m_revision = 1;
  std::vector<double> m_steps;
  std::function<void(Snapshot&)> m_adjust;
  bool m_closed = false;
  bool m_waiting = false;
  std::vector<bool> m_calls;
  QString m_threadName;
};

}  // namespace brimwell::testing
