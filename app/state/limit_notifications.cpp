// Deciding the limit notifications from the windows, the keys already sent and the clock.
#include "app/state/limit_notifications.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "app/state/date_text.h"
#include "app/state/limit_notification_text.h"
#include "app/state/limit_text.h"

namespace brimwell {
namespace {

// The pace warns only from this share on (a fresh window's first minutes say little of its
// pace), and only while running out is further away than this.
constexpr double kPaceMinimumUsed = 50;
constexpr double kPaceMinimumSeconds = 600;

constexpr std::array<std::string_view, 4> kEventNames = {"threshold", "full", "pace", "reset"};

std::string_view eventName(LimitEvent event) { return kEventNames[static_cast<size_t>(event)]; }

std::optional<int64_t> integer(std::string_view text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int effectiveThreshold(int threshold) {
  return std::ranges::find(kNotificationThresholds, threshold) != std::end(kNotificationThresholds)
             ? threshold
             : kDefaultNotificationThreshold;
}

std::string prefixed(Provider provider, const std::string& text) {
  return std::string(displayName(provider)) + ": " + text;
}

// "Resets in 1h 20m, at 3:40 PM."
std::string resetBody(const WindowLimit& window, Instant now, const Calendar& calendar) {
  return "Resets in " + remaining(window.reset, now) + ", " +
         resetMoment(window.reset, now, calendar) + ".";
}

// Seconds from `now` until the window is used up at the pace it was used so far, when that
// comes before its reset; nothing otherwise (or before it began, or once it is used up).
std::optional<double> runsOutIn(const WindowLimit& window, Instant now) {
  const double sinceStart = now.seconds - (window.reset.seconds - window.minutes * 60.0);
  if (!(sinceStart > 0) || !(window.used > 0) || window.used >= 100) return std::nullopt;
  const double left = sinceStart * (100 - window.used) / window.used;
  if (!(now.seconds + left < window.reset.seconds)) return std::nullopt;
  return left;
}

// Whether the pace warning holds for `window` at `now`.
bool paceHolds(const WindowLimit& window, Instant now) {
  const auto left = runsOutIn(window, now);
  return window.used >= kPaceMinimumUsed && left && *left > kPaceMinimumSeconds;
}

// When the pace warning begins to hold for `window`, if that lies after `now`: the time left at
// this pace grows as the window runs on, so the warning begins once it exceeds its minimum
// (and ends once running out no longer comes before the reset).
std::optional<Instant> paceBegins(const WindowLimit& window, Instant now) {
  if (!(window.used > 0) || window.used >= 100 || paceHolds(window, now)) return std::nullopt;
  const double start = window.reset.seconds - window.minutes * 60.0;
  // A second past the moment the time left equals the minimum, so that it exceeds it.
  const Instant begins{start + kPaceMinimumSeconds * window.used / (100 - window.used) + 1};
  if (!(now < begins) || !paceHolds(window, begins)) return std::nullopt;
  return begins;
}

bool contains(std::span<const NotificationKey> keys, const NotificationKey& key) {
  return std::ranges::any_of(keys, [&](const NotificationKey& kept) {
    return kept.event == key.event && kept.sameWindow(key);
  });
}

struct Context {
  Instant now;
  const NotificationSettings& settings;
  const Calendar& calendar;
};

LimitNotification windowNotification(Provider provider, const WindowLimit& window, LimitEvent event,
                                     const Context& context) {
  LimitNotification notification{NotificationKey::of(provider, window, event), {}, {}, false};
  const std::string name = limitName(window.minutes, window.title);
  if (event == LimitEvent::pace) {
    const double left = runsOutIn(window, context.now).value_or(0);
    notification.summary =
        prefixed(provider, "at this pace the " + name + " runs out in " + aboutDuration(left) +
                               ", before it resets " +
                               resetDay(window.reset, context.now, context.calendar) + ".");
    notification.body = limitValue(window, context.settings.showUsed) + ".";
    return notification;
  }
  notification.summary =
      prefixed(provider, name + ' ' + limitValue(window, context.settings.showUsed));
  notification.body = resetBody(window, context.now, context.calendar);
  notification.critical = event == LimitEvent::full;
  return notification;
}

// The events of a window that hold now, biggest first.
std::vector<LimitEvent> eventsOf(const WindowLimit& window, const Context& context) {
  std::vector<LimitEvent> events;
  const int threshold = effectiveThreshold(context.settings.threshold);
  if (window.used >= 100) events.push_back(LimitEvent::full);
  if (threshold > 0 && window.used >= threshold) events.push_back(LimitEvent::threshold);
  if (paceHolds(window, context.now)) events.push_back(LimitEvent::pace);
  return events;
}

}  // namespace

std::string NotificationKey::text() const {
  return std::string(rawValue(provider)) + '|' + std::to_string(minutes) + '|' +
         std::to_string(reset) + '|' + std::string(eventName(event)) + '|' + title.value_or("");
}

std::string NotificationKey::window() const {
  NotificationKey any = *this;
  any.event = LimitEvent::threshold;
  return any.text();
}

std::optional<NotificationKey> NotificationKey::parse(std::string_view text) {
  std::array<std::string_view, 4> fields;
  for (std::string_view& field : fields) {
    const size_t bar = text.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    field = text.substr(0, bar);
    text.remove_prefix(bar + 1);
  }
  const auto provider = providerFromRaw(fields[0]);
  const auto minutes = integer(fields[1]);
  const auto reset = integer(fields[2]);
  const auto event = std::ranges::find(kEventNames, fields[3]);
  if (!provider || !minutes || *minutes <= 0 || !reset || event == kEventNames.end()) {
    return std::nullopt;
  }
  return NotificationKey{*provider, *minutes,
                         text.empty() ? std::nullopt : std::optional<std::string>(text), *reset,
                         static_cast<LimitEvent>(event - kEventNames.begin())};
}

NotificationKey NotificationKey::of(Provider provider, const WindowLimit& window,
                                    LimitEvent event) {
  return {provider, window.minutes, window.title, std::llround(window.reset.unixSeconds()), event};
}

bool NotificationKey::sameWindow(const NotificationKey& other) const {
  const int64_t tolerance = std::min<int64_t>(600, minutes * 6);
  return provider == other.provider && minutes == other.minutes && title == other.title &&
         std::llabs(reset - other.reset) <= tolerance;
}

NotificationDecision notificationsDue(const ProviderMap<Plan>& plans,
                                      std::span<const NotificationKey> sent, Instant now,
                                      const NotificationSettings& settings,
                                      const Calendar& calendar) {
  const Context context{now, settings, calendar};
  NotificationDecision decision;
  for (const NotificationKey& key : sent) {
    if (now.unixSeconds() < static_cast<double>(key.reset) + key.minutes * 60.0) {
      decision.keys.push_back(key);
    } else {
      decision.keysChanged = true;
    }
  }

  plans.forEach([&](Provider provider, const Plan& plan) {
    if (limitDataStale(now.seconds - plan.observed.seconds)) return;
    for (const WindowLimit& window : plan.active(now)) {
      if (plan.observed.seconds < window.reset.seconds - window.minutes * 60.0) continue;
      // Keys of a window keep the reset time it was first seen with.
      WindowLimit seen = window;
      const NotificationKey probe = NotificationKey::of(provider, window, LimitEvent::threshold);
      const auto known = std::ranges::find_if(
          decision.keys, [&](const NotificationKey& key) { return key.sameWindow(probe); });
      if (known != decision.keys.end())
        seen.reset = Instant::fromUnix(static_cast<double>(known->reset));
      // Of the news of one refresh only the biggest is shown; the rest is recorded unseen. Once
      // a window is used up, nothing else about it is news.
      bool told = false;
      for (LimitEvent event : eventsOf(window, context)) {
        const NotificationKey key = NotificationKey::of(provider, seen, event);
        const bool decided = contains(decision.keys, key);
        if (!decided) {
          decision.keys.push_back(key);
          decision.keysChanged = true;
          if (!told && effectiveThreshold(settings.threshold) > 0) {
            LimitNotification notification = windowNotification(provider, window, event, context);
            notification.key = key;
            decision.due.push_back(std::move(notification));
          }
        }
        told = told || !decided || event == LimitEvent::full;
      }
    }
  });

  // Resets come from the keys: the source may say nothing new at the moment a window resets.
  const size_t kept = decision.keys.size();
  for (size_t i = 0; i < kept; ++i) {
    const NotificationKey full = decision.keys[i];
    if (full.event != LimitEvent::full || now.unixSeconds() < static_cast<double>(full.reset)) {
      continue;
    }
    NotificationKey reset = full;
    reset.event = LimitEvent::reset;
    if (contains(decision.keys, reset)) continue;
    decision.keys.push_back(reset);
    decision.keysChanged = true;
    if (settings.resets) {
      decision.due.push_back(
          {reset,
           prefixed(full.provider, limitName(full.minutes, full.title) + " has reset."),
           {},
           false});
    }
  }
  return decision;
}

std::optional<Instant> nextNotificationChange(const ProviderMap<Plan>& plans,
                                              std::span<const NotificationKey> keys, Instant now) {
  std::optional<Instant> first;
  const auto consider = [&first](std::optional<Instant> moment) {
    if (moment && (!first || *moment < *first)) first = moment;
  };
  plans.forEach([&](Provider provider, const Plan& plan) {
    const double age = now.seconds - plan.observed.seconds;
    if (limitDataAhead(age)) {
      consider(plan.observed.advanced(-kLimitDataSkewSeconds));
      return;
    }
    if (limitDataStale(age)) return;
    for (const WindowLimit& window : plan.active(now)) {
      if (plan.observed.seconds < window.reset.seconds - window.minutes * 60.0) continue;
      if (contains(keys, NotificationKey::of(provider, window, LimitEvent::pace))) continue;
      const auto begins = paceBegins(window, now);
      if (begins && !limitDataStale(begins->seconds - plan.observed.seconds)) consider(begins);
    }
  });
  for (const NotificationKey& key : keys) {
    if (key.event != LimitEvent::full || !(now.unixSeconds() < static_cast<double>(key.reset))) {
      continue;
    }
    NotificationKey reset = key;
    reset.event = LimitEvent::reset;
    if (!contains(keys, reset)) consider(Instant::fromUnix(static_cast<double>(key.reset)));
  }
  return first;
}

}  // namespace brimwell
