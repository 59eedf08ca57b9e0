// The six user settings in the per-user preferences store, read with their defaults.
#pragma once

#include <optional>

#include "app/state/appearance_mode.h"
#include "app/state/menu_period.h"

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

  // "range": the dashboard period when it is 1, 7, 30 or 90; nothing otherwise.
  std::optional<int> range() const;
  void setRange(int days);

  // "bar": the status item mode, 1 when absent or not an integer.
  int bar() const;
  void setBar(int mode);

  // "used": limits shown as used rather than left; false when absent.
  bool used() const;
  void setUsed(bool used);

  // "manual": automatic refresh is off; false when absent.
  bool manual() const;
  void setManual(bool manual);

 private:
  std::optional<long long> integer(const char* key) const;
  bool boolean(const char* key) const;

  QSettings& m_settings;
};

}  // namespace brimwell
