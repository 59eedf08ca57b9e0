// The model list's rows and its expanded row.
#include "app/dashboard/model_list_presenter.h"

#include <algorithm>

#include "app/dashboard/share_text.h"
#include "app/state/model_text.h"
#include "app/state/number_text.h"
#include "app/state/store_enums.h"

namespace brimwell {
namespace {

// Builds the model list's rows from the selected report and keeps the order and the expanded
// model. update() sorts the entries, stores them with the period's total and drops an expanded
// model that is gone; publishRows() then makes the rows from those stored values. toggle()
// therefore republishes without reading the report again, while setByCost() goes through update()
// because the order changes.
QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

ModelListPresenter::ModelListPresenter(QObject* parent) : StorePresenter(parent) { update(); }

void ModelListPresenter::setByCost(bool byCost) {
  if (!replace(m_byCost, byCost)) return;
  emit byCostChanged();
  update();
}

void ModelListPresenter::setExplanation(bool shown) {
  if (replace(m_explanation, shown)) emit explanationChanged();
}

void ModelListPresenter::toggle(int row) {
  if (row < 0 || row >= static_cast<int>(m_entries.size())) return;
  const ModelID& model = m_entries[static_cast<size_t>(row)].id;
  // The expanded row is remembered by model and not by row number, so it stays open when sorting
  // moves it. Without an expanded row the comparison is true, and the click expands.
  const bool expanding = m_detail != model;
  m_detail = expanding ? std::optional(model) : std::nullopt;
  emit detailChanged();
  publishRows();
  // Comes after publishRows(), so the view is asked to scroll once the row is already marked as
  // expanded.
  if (expanding) emit reveal(text(model.name), qml::toQml(model.provider));
}

void ModelListPresenter::watch(Store& store) { updateOn(store, &Store::selectedReportChanged); }

void ModelListPresenter::update() {
  static const Report noReport;
  const Report& report = store() ? store()->selectedReport() : noReport;
  std::vector<ModelEntry> entries = orderedModels(report, m_byCost);
  // Taken before m_entries is overwritten. Only the count and emptiness depend on listChanged, so
  // a new order or new figures with equally many models don't emit it.
  const bool countChange = entries.size() != m_entries.size();
  m_entries = std::move(entries);
  m_periodTotal = report.total;

  // A period or filter without the expanded model collapses it.
  if (m_detail && std::none_of(m_entries.begin(), m_entries.end(),
                               [&](const ModelEntry& e) { return e.id == *m_detail; })) {
    m_detail.reset();
    emit detailChanged();
  }
  publishRows();
  if (countChange) emit listChanged();
}

void ModelListPresenter::publishRows() {
  // The pool grows but doesn't shrink: going from five models to three keeps five breakdowns, so
  // pointers handed out in earlier rows stay valid.
  while (m_breakdowns.size() < m_entries.size()) {
    m_breakdowns.push_back(std::make_unique<TotalsBreakdown>(this));
  }
  // One share per entry in the same order, which the loop below relies on when it indexes by row.
  const std::vector<double> shares = modelShares(m_entries, m_periodTotal, m_byCost);
  QList<RowListModel::Row> rows;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const ModelEntry& entry = m_entries[i];
    const Totals& totals = entry.totals;
    const bool expanded = m_detail == entry.id;
    const std::string name = modelName(entry.id.name);
    const std::string cost = priceText(totals, false);
    const double share = shares[i];
    // Only an open row shows its breakdown; a closing one keeps its figures while it fades.
    if (expanded) m_breakdowns[i]->setTotals(totals);
    using enum ModelRowsModel::Role;
    rows << RowListModel::Row{
        {ProviderRole, qml::toQml(entry.id.provider)},
        {ModelRole, text(entry.id.name)},
        {NameRole, text(name)},
        {ShareRole, share},
        {PercentRole, text(modelShareText(share, m_byCost, totals))},
        {TokensRole, text(amount(totals.tokens.total()))},
        {CostRole, text(priceText(totals, true))},
        {ExpandedRole, expanded},
        {RuleBelowRole, i + 1 < m_entries.size()},
        {AccessibleLabelRole,
         text(std::string(displayName(entry.id.provider)) + ", " + name + ", " +
              precise(totals.tokens.total()) + " tokens, " + cost + " API estimate")},
        {AccessibleDescriptionRole, expanded ? QStringLiteral("Expanded. Hide token breakdown")
                                             : QStringLiteral("Collapsed. Show token breakdown")},
        {BreakdownRole, QVariant::fromValue<QObject*>(m_breakdowns[i].get())},
    };
  }
  m_rows.setRows(std::move(rows));
}

}  // namespace brimwell
