// The user settings in the per-user preferences store, read with their defaults.
#pragma once

#include <optional>
#include <vector>

#include "app/state/appearance_mode.h"
#include "app/state/limit_notifications.h"
#include "app/state/menu_period.h"
#include "app/state/period.h"

class QSettings;

namespace brimwell {

// Typed access to the preference keys. A stored value outside its allowed set (edited by
// hand, or written by another version) reads as the default; nothing is reported. Main
// thread only, like the QSettings it wraps, which must outlive it.
class Preferences {
 public:
  explicit Preferences(QSettings& settings) : m_settings(settings) {}

  // "appearance": "light" or "dark"; anything else is the system appearance.
  AppearanceMode appearance() const;
  void setAppearance(AppearanceMode mode);

  // "menuRange": 7 is week, 30 is month, anything else (or nothing) today.
  MenuPeriod menuPeriod() const;
  void setMenuPeriod(MenuPeriod period);

  // "range": the dashboard period, when it is one's length in days; nothing otherwise.
  std::optional<Period> range() const;
  void setRange(Period period);

  // "bar": the status item mode, 1 when absent or not an integer.
  int bar() const;
  void setBar(int mode);

  // "used": limits shown as used rather than left; false when absent.
  bool used() const;
  void setUsed(bool used);

  // "manual": automatic refresh is off; false when absent.
  bool manual() const;
  void setManual(bool manual);

  // "notifyAt": the used share that warns, 75 or 90, or 0 for no warnings; 90 when absent or
  // anything else.
  int notifyAt() const;
  void setNotifyAt(int threshold);

  // "notifyResets": tell when a used-up limit window resets; true when absent.
  bool notifyResets() const;
  void setNotifyResets(bool notify);

  // "notified": the keys of the limit notifications already decided; texts that are no key
  // are left out.
  std::vector<NotificationKey> notified() const;
  void setNotified(const std::vector<NotificationKey>& keys);

 private:
  std::optional<long long> integer(const char* key) const;
  bool boolean(const char* key, bool absent = false) const;

  QSettings& m_settings;
};

}  // namespace brimwell
