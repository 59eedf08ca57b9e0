// What the status item shows: the text after its icon, the width that text reserves, the
// tooltip and the accessibility label, all from the store's state.
#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "app/state/menu_period.h"
#include "app/state/menu_reports.h"
#include "core/index/snapshot.h"
#include "core/model/instant.h"

namespace brimwell {

class Store;

// The part of the store's state the status item is drawn from. The references must outlive
// the call.
struct StatusInputs {
  const std::optional<Snapshot>& snapshot;  // absent before the first refresh
  Instant now;
  const MenuReports& reports;
  int days = 1;       // the period: 1, 7 or 30 as the menu's periods, anything else 90 days
  int bar = 1;        // 0 icon only, 1 token count, 2 most-used limit; any other: icon only
  bool used = false;  // limits read as used rather than left
};

// The width of a text as the panel draws it (for example QFontMetricsF::horizontalAdvance
// of the panel font), in any unit.
using TextWidth = std::function<double(const QString& text)>;

struct StatusSummary {
  // The text after the icon (" 12.3K", " 20%"), with its leading space; empty: icon only.
  QString title;
  // The widest text the title takes while the user switches periods (token count mode with
  // a snapshot), so that the panel keeps one width; empty: the item sizes to its content.
  QString guide;
  // The guide's width by the measure given; 0 without a guide.
  double guideWidth = 0;
  // The tooltip, one entry per line: the period's tokens, one line per provider, and
  // "Totals may be incomplete." when files were skipped or lines were invalid.
  QStringList tooltip;
  // "Brimwell, " followed by the tooltip lines joined with ", ".
  QString accessibleLabel;

  // The tooltip lines joined with line feeds.
  QString tooltipText() const { return tooltip.join(QLatin1Char('\n')); }

  friend bool operator==(const StatusSummary&, const StatusSummary&) = default;
};

// Computes everything the status item shows for `inputs`. `width` is called only in the
// token count mode with a snapshot, three times (today, week and month). Pure; main thread
// or not.
StatusSummary statusSummary(const StatusInputs& inputs, const TextWidth& width);
// The store's current state as the status item reads it; the references are the store's.
StatusInputs statusInputs(const Store& store);
// statusSummary() for the store's current state. Main thread only, like the store.
StatusSummary statusSummary(const Store& store, const TextWidth& width);

// The first moment after `inputs.now` at which statusSummary(inputs) reads differently with
// only `now` moved on: the time left that a provider line shows changes its text, or the window
// it shows resets (the line, and the most-used title, move on to the next window). Nothing when
// no text depends on the time. The reports are the caller's to keep current
// (MenuReports::validUntil).
std::optional<Instant> statusChanges(const StatusInputs& inputs);

}  // namespace brimwell
