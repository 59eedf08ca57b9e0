// Which desktop notifications about the limit windows are due: the pure decision.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/calendar.h"
#include "core/model/instant.h"
#include "core/model/plan.h"
#include "core/model/provider.h"
#include "core/model/window_limit.h"

namespace brimwell {

// What a notification tells of a window: the chosen share was reached, the window is used
// up, the pace will use it up before it resets, or a window that was used up has reset.
enum class LimitEvent : uint8_t { threshold, full, pace, reset };

// The identity of one notification, stored once it was decided, so that it is never sent
// twice: the provider, the window's kind (length and title), its reset time and the event.
struct NotificationKey {
  Provider provider = Provider::claude;
  int64_t minutes = 0;
  std::optional<std::string> title;
  int64_t reset = 0;  // seconds since 1970-01-01 UTC
  LimitEvent event = LimitEvent::threshold;

  // "claude|300|1766072400|full|", the title (which may hold any character) last.
  std::string text() const;
  // The key a text() gave; nothing for any other text.
  static std::optional<NotificationKey> parse(std::string_view text);
  // The key of `window`'s `event`.
  static NotificationKey of(Provider provider, const WindowLimit& window, LimitEvent event);

  // The same provider, kind and window. The sources report a window's reset time with a little
  // jitter from one report to the next (fractions, rounding), so resets less than a tenth of
  // the window's length and at most ten minutes apart are one window; a new window of a kind
  // begins only after the last one ended, a whole length later.
  bool sameWindow(const NotificationKey& other) const;
  // "claude|300|1766072400||": the window without the event; notifications of one window
  // replace each other on the screen.
  std::string window() const;

  friend bool operator==(const NotificationKey&, const NotificationKey&) = default;
};

// The choices of the settings sheet, and the wording of percentages.
struct NotificationSettings {
  // The used share that warns, in percent: 75 or 90; 0 turns the warnings off (the share,
  // the used-up window and the pace). Any other value counts as the default, 90.
  int threshold = 90;
  // Tell when a window that was used up has reset.
  bool resets = true;
  // Percentages as used ("90% used") rather than left ("10% left").
  bool showUsed = false;
};

// The thresholds the settings offer, in the order shown; the last is the default.
inline constexpr int kNotificationThresholds[] = {0, 75, 90};
inline constexpr int kDefaultNotificationThreshold = 90;

// One notification to show, with its texts.
struct LimitNotification {
  NotificationKey key;
  std::string summary;
  std::string body;       // may be empty
  bool critical = false;  // a window used up
};

struct NotificationDecision {
  std::vector<LimitNotification> due;  // in provider order, then the meters' window order
  // The keys to keep from now on: the sent ones whose window has not long ended, and every key
  // decided now, shown or not (a notification turned off, or one that loses to a bigger one
  // of the same window, is not news later either).
  std::vector<NotificationKey> keys;
  bool keysChanged = false;
};

// Decides which notifications are due at `now` for the limit windows of `plans`, given the
// keys already `sent`.
//
// The windows are the ones the limit meters show (each plan's active windows), from plans
// observed at most two hours before `now` and not before the window began. Per window, every
// event that holds and has no key yet is decided; of those only the biggest is shown (used
// up, then the threshold, then the pace), so a refresh that jumps past both the threshold and
// 100% tells only of 100%, and nothing follows 100% but the reset. A reset is decided from the keys
// alone: a window with a "full" key whose reset time has come. A key is kept until a whole window
// length after its window's reset, so that a clock set back across a reset brings nothing back.
// Texts are written in `calendar`'s zone (the system's, as the app shows dates). Pure; any thread.
NotificationDecision notificationsDue(const ProviderMap<Plan>& plans,
                                      std::span<const NotificationKey> sent, Instant now,
                                      const NotificationSettings& settings,
                                      const Calendar& calendar);

// The first moment after `now` at which notificationsDue, given the same `plans` and the keys it
// kept (a decision's `keys`), could decide something new with nothing but the clock moved on:
// a used-up window resets, a pace warning begins to hold, or limit data stamped ahead of the
// clock becomes current. A share crossing the threshold comes only with new data, which a
// refresh brings. Nothing when no such moment lies ahead. Pure; any thread.
std::optional<Instant> nextNotificationChange(const ProviderMap<Plan>& plans,
                                              std::span<const NotificationKey> keys, Instant now);

}  // namespace brimwell
