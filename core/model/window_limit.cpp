// Limit windows: the constructor's checks, labels and progress.
#include "core/model/window_limit.h"

#include <cmath>

namespace brimwell {
namespace {
constexpr double kLatestReset = 253402300799.0;  // 9999-12-31 23:59:59 UTC, since 1970
}

// Each check returns before the next, so an optional is dereferenced only once it is known to hold
// a value.
std::optional<WindowLimit> WindowLimit::make(std::optional<int64_t> minutes,
                                             std::optional<double> used,
                                             std::optional<Instant> reset,
                                             std::optional<std::string> title) {
  if (!minutes || *minutes < 1 || *minutes > 599'999) return std::nullopt;
  // NaN would pass the `< 0` test, hence the separate finiteness check.
  if (!used || !std::isfinite(*used) || *used < 0) return std::nullopt;
  if (!reset) return std::nullopt;
  const double unix = reset->unixSeconds();
  // Negated so that a NaN time is refused too.
  if (!(unix >= 0 && unix <= kLatestReset)) return std::nullopt;
  return WindowLimit{*minutes, std::min(*used, 100.0), *reset, std::move(title)};
}

double WindowLimit::free() const {
  const double value = 100 - used;
  return value >= 0 ? value : 0;  // NaN compares false and falls to 0 too
}

std::string WindowLimit::label() const {
  if (title) return *title;
  switch (minutes) {
    case 300:
      return "5 hours";
    case 1440:
      return "Daily";
    case 10080:
      return "Weekly";
    default:
      break;
  }
  // Days go before hours because multiples of 1440 also divide by 60: 2880 gives "2 days", 120 "2
  // h", 90 "90 min".
  if (minutes % 1440 == 0) return std::to_string(minutes / 1440) + " days";
  if (minutes % 60 == 0) return std::to_string(minutes / 60) + " h";
  return std::to_string(minutes) + " min";
}

double WindowLimit::elapsed(Instant date) const {
  const double remaining = reset.seconds - date.seconds;
  // With 300 minutes and 4500 s left: 4500 / -18000 + 1 = 0.75, so 75.
  double value = (remaining / (static_cast<double>(minutes) * -60) + 1) * 100;
  // A date before the window's start gives a negative value, and NaN also lands on 0; past the
  // reset, the cap below holds 100.
  if (!(value >= 0)) value = 0;
  return std::min(value, 100.0);
}

}  // namespace brimwell
