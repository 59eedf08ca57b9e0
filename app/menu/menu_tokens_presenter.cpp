// The texts of the menu token summary.
#include "app/menu/menu_tokens_presenter.h"

#include "app/state/number_text.h"
#include "app/state/store_enums.h"

namespace brimwell {

// Turns the store's menu report into a headline amount, its spoken label and one chip per
// provider. The constructor already runs update() without a store, so zero texts and chips exist
// before setStore() connects watch() and updates again. Each update recomputes everything, and
// replace() and setRows() limit what is signalled.
MenuTokensPresenter::MenuTokensPresenter(QObject* parent) : StorePresenter(parent) { update(); }

void MenuTokensPresenter::watch(Store& store) {
  // The period counts as well as the reports, since the spoken texts name it.
  updateOn(store, &Store::menuReportChanged, &Store::menuReportsChanged, &Store::menuPeriodChanged);
}

void MenuTokensPresenter::update() {
  const Report empty;
  const Report& report = store() ? store()->menuReport() : empty;
  const std::string period = description(store() ? store()->menuPeriod() : MenuPeriod::today);
  // A provider missing from the report counts as zero and still gets its chip.
  const auto tokens = [](const Totals* totals) {
    return totals ? totals->tokens.total() : int64_t{0};
  };

  const int64_t total = report.total.tokens.total();
  // Qualified because the member amount() hides the free function here.
  const QString amountText = QString::fromStdString(brimwell::amount(total));
  const QString label = QString::fromStdString(precise(total) + " tokens " + period);
  if (replace(m_amount, amountText)) emit amountChanged();
  if (replace(m_accessibleLabel, label)) emit accessibleLabelChanged();

  using enum ProviderChipsModel::Role;
  QList<RowListModel::Row> chips;
  for (Provider provider : allProviders) {
    const int64_t count = tokens(report.byProvider.find(provider));
    const std::string name(displayName(provider));
    const std::string spoken = precise(count) + " tokens " + period;
    chips << RowListModel::Row{
        {ProviderRole, qml::toQml(provider)},
        {NameRole, QString::fromStdString(name)},
        {AmountRole, QString::fromStdString(brimwell::amount(count))},
        {AccessibleLabelRole, QString::fromStdString(name + ", " + spoken)},
        {ToolTipRole, QString::fromStdString(name + " \u00B7 " + spoken)},
    };
  }
  // Chips follow the order of allProviders, so a provider keeps its row and only its changed texts
  // are signalled.
  m_chips.setRows(std::move(chips));
}

}  // namespace brimwell
