// The texts of a token breakdown.
#include "app/dashboard/totals_breakdown.h"

#include "app/dashboard/share_text.h"
#include "app/kit/store_presenter.h"
#include "app/state/number_text.h"

namespace brimwell {

// Starting from empty totals fills the texts and the table at once, so no getter depends on an
// earlier setTotals() by the owner.
TotalsBreakdown::TotalsBreakdown(QObject* parent) : QObject(parent) { setTotals({}); }

void TotalsBreakdown::setTotals(const Totals& totals) {
  // The table sends its own change signals, so it stays outside State.
  m_table.setTokens(totals.tokens);
  State state;
  state.responses = QString::fromStdString(responsesText(totals.requests));
  state.requests = QString::fromStdString(cellCount(totals.requests));
  // An absent share becomes an empty string, which is what cacheShown() tests.
  state.cacheShare = QString::fromStdString(cacheShareText(totals.tokens).value_or(""));
  state.estimate = QString::fromStdString(priceText(totals, true));
  // Otherwise `coverage` stays empty and coverageShown() is false.
  if (totals.unknown >= 1) {
    state.coverage =
        QString::fromStdString("Pricing unavailable for " + precise(totals.unknown) + " tokens.");
  }
  if (replace(m_state, std::move(state))) emit changed();
}

QString TotalsBreakdown::cacheSentence() const {
  return cacheShown() ? m_state.cacheShare + QStringLiteral(" of input came from cache.")
                      : QString();
}

}  // namespace brimwell
