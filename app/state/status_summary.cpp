// The status item's text, width guide, tooltip and accessibility label.
#include "app/state/status_summary.h"

#include <array>
#include <string>
#include <vector>

#include "app/state/date_text.h"
#include "app/state/limit_text.h"
#include "app/state/number_text.h"
#include "core/model/provider.h"
#include "core/model/window_limit.h"

namespace brimwell {
namespace {

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The window a provider's limit line and the most-used pick read: the first of its plan's
// windows that have not reset by `now` (the plan orders them), or none.
std::optional<WindowLimit> currentWindow(const std::optional<Snapshot>& snapshot, Provider provider,
                                         Instant now) {
  if (!snapshot) return std::nullopt;
  const Plan* plan = snapshot->plans.find(provider);
  if (plan == nullptr) return std::nullopt;
  std::vector<WindowLimit> active = plan->active(now);
  if (active.empty()) return std::nullopt;
  return active.front();
}

// " 12.3K": the count a period's report shows after the icon.
QString countTitle(const Report& report) {
  return QLatin1Char(' ') + text(amount(report.total.tokens.total()));
}

// The text after the icon for the most-used limit mode: the highest `used` of both
// providers' current windows, Claude Code winning a tie.
QString limitTitle(const StatusInputs& in) {
  std::optional<WindowLimit> most;
  for (Provider provider : allProviders) {
    auto window = currentWindow(in.snapshot, provider, in.now);
    if (window && (!most || window->used > most->used)) most = window;
  }
  if (!most) return {};
  return QLatin1Char(' ') + text(limitPercentText(most->used, in.used));
}

QString providerLine(const StatusInputs& in, Provider provider) {
  const QString name = text(std::string(displayName(provider)));
  const QString separator = QStringLiteral(" · ");
  const auto window = currentWindow(in.snapshot, provider, in.now);
  if (!window) return name + separator + QStringLiteral("no data");
  return name + separator + text(limitPercentText(window->used, in.used)) +
         (in.used ? QStringLiteral(" used") : QStringLiteral(" left")) + separator +
         text(remaining(window->reset, in.now));
}

}  // namespace

StatusSummary statusSummary(const StatusInputs& in, const TextWidth& width) {
  StatusSummary summary;
  const Report& report = in.reports.of(in.days);

  if (in.bar == 1 && in.snapshot) {
    summary.title = countTitle(report);
    for (MenuPeriod period : allMenuPeriods) {
      const QString candidate = countTitle(in.reports.of(period));
      const double candidateWidth = width(candidate);
      if (summary.guide.isEmpty() || candidateWidth > summary.guideWidth) {
        summary.guide = candidate;
        summary.guideWidth = candidateWidth;
      }
    }
  } else if (in.bar == 2) {
    summary.title = limitTitle(in);
  }

  if (in.snapshot) {
    summary.tooltip << text(precise(report.total.tokens.total())) + QStringLiteral(" tokens ") +
                           text(description(in.days));
  } else {
    summary.tooltip << QStringLiteral("Reading local usage…");
  }
  for (Provider provider : allProviders) summary.tooltip << providerLine(in, provider);
  if (in.snapshot && in.snapshot->incomplete()) {
    summary.tooltip << QStringLiteral("Totals may be incomplete.");
  }
  summary.accessibleLabel =
      QStringLiteral("Brimwell, ") + summary.tooltip.join(QStringLiteral(", "));
  return summary;
}

std::optional<Instant> statusChanges(const StatusInputs& in) {
  std::optional<Instant> first;
  const auto consider = [&first](std::optional<Instant> moment) {
    if (moment && (!first || *moment < *first)) first = moment;
  };
  // Only the window a provider shows counts: one behind it that resets leaves it first, and
  // its own reset is the moment its time left reads "0m".
  for (Provider provider : allProviders) {
    if (const auto window = currentWindow(in.snapshot, provider, in.now)) {
      consider(remainingChanges(window->reset, in.now));
    }
  }
  return first;
}

}  // namespace brimwell
