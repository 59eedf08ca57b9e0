// The model list: one row per model of the dashboard's period, ordered by tokens or cost,
// each expandable into its token breakdown.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "app/dashboard/model_order.h"
#include "app/dashboard/totals_breakdown.h"
#include "app/kit/row_list_model.h"
#include "app/kit/store_presenter.h"

namespace brimwell {

// A row per model in display order: the provider and model identifier (together the row's
// identity), the display name, the share of the period (the meter's fill) and its percentage,
// the tokens ("12.3K"), the API estimate, whether the row is expanded, whether a rule follows
// it, what a screen reader says ("Claude Code, Opus 4.5, 12,345 tokens, $1.20 API estimate";
// "Collapsed. Show token breakdown") and the row's token breakdown (current while expanded).
class ModelRowsModel : public RowListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    ProviderRole = Qt::UserRole + 1,
    ModelRole,
    NameRole,
    ShareRole,
    PercentRole,
    TokensRole,
    CostRole,
    ExpandedRole,
    RuleBelowRole,
    AccessibleLabelRole,
    AccessibleDescriptionRole,
    BreakdownRole,
  };
  Q_ENUM(Role)

  explicit ModelRowsModel(QObject* parent = nullptr)
      : RowListModel(QMetaEnum::fromType<Role>(), parent) {}
  using RowListModel::setRows;
};

// Reads the store's dashboard report; never changes the store. The order (`byCost`), the
// expanded row (`detail`, at most one) and whether the price note is open (`explanation`) are
// the view's own state, all off at first. Expanding a row asks the view to bring it into sight
// with `reveal`; a row whose model leaves the report (another period or filter) collapses.
class ModelListPresenter : public StorePresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString count READ count NOTIFY listChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY listChanged)
  Q_PROPERTY(bool byCost READ byCost WRITE setByCost NOTIFY byCostChanged)
  Q_PROPERTY(bool byTokens READ byTokens NOTIFY byCostChanged)
  Q_PROPERTY(bool explanation READ explanation WRITE setExplanation NOTIFY explanationChanged)
  Q_PROPERTY(brimwell::ModelRowsModel* rows READ rows CONSTANT)

 public:
  explicit ModelListPresenter(QObject* parent = nullptr);

  // The number of models, in plain digits.
  QString count() const { return QString::number(m_entries.size()); }
  bool empty() const { return m_entries.empty(); }
  bool byCost() const { return m_byCost; }
  bool byTokens() const { return !m_byCost; }
  void setByCost(bool byCost);
  bool explanation() const { return m_explanation; }
  void setExplanation(bool shown);
  const std::optional<ModelID>& detail() const { return m_detail; }
  const std::vector<ModelEntry>& ordered() const { return m_entries; }
  ModelRowsModel* rows() { return &m_rows; }

  // Expands row `row`, collapsing any other, or collapses it when it is the expanded one.
  Q_INVOKABLE void toggle(int row);

 signals:
  void listChanged();
  void byCostChanged();
  void explanationChanged();
  void detailChanged();
  // The row of this model (identifier and provider) was just expanded.
  void reveal(const QString& model, brimwell::qml::ProviderEnum::Value provider);

 protected:
  void watch(Store& store) override;
  void update() override;

 private:
  void publishRows();

  bool m_byCost = false;
  bool m_explanation = false;
  std::optional<ModelID> m_detail;
  std::vector<ModelEntry> m_entries;
  Totals m_periodTotal;
  // One breakdown per row, reused as rows come and go, so each row's view keeps its own;
  // only the expanded row's is kept up to date.
  std::vector<std::unique_ptr<TotalsBreakdown>> m_breakdowns;
  ModelRowsModel m_rows;
};

}  // namespace brimwell
