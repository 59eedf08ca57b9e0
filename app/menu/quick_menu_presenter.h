// The quick menu: header texts, the first-load state, the warning and the provider rows.
#pragma once

#include <optional>

#include <QString>

#include "app/kit/row_list_model.h"
#include "app/kit/store_presenter.h"

namespace brimwell {

// One row per provider, Claude Code first, describing its first active limit window: the
// shown percentage ("63% left"), the meter's fill, the window's label and reset countdown,
// whether the data is stale, and, while the row is expanded, the detail lines.
class ProviderRowsModel : public RowListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    ProviderRole = Qt::UserRole + 1,
    NameRole,
    HasLimitRole,
    ValueRole,       // "63% left"; empty without a limit
    MessageRole,     // "No current limit data" or "Limit data expired"; empty with a limit
    FractionRole,    // the meter's fill, 0...1
    LimitLabelRole,  // "5 hours"
    ResetsRole,      // "Resets in 3h 20m"
    StaleRole,       // limit data older than two hours or dated ahead (only with a limit)
    StaleLabelRole,  // what the stale mark says: "Limit data is over two hours old"
    ExpandedRole,
    ChevronRole,      // "chevron.up" while expanded, else "chevron.down"
    DetailLinesRole,  // the hint or "Resets Jan 5 at 3:05 PM", then one line per further limit
    HasPlanRole,
    LastReportedRole,  // "Last reported Jan 5 at 3:05 PM" (also the stale mark's tooltip)
    // "Collapsed. Show subscription details": the row's state and what a click does.
    AccessibleDescriptionRole,
  };
  Q_ENUM(Role)

  explicit ProviderRowsModel(QObject* parent = nullptr);
  using RowListModel::setRows;
};

// Reads `snapshot`, `loading`, `showRefreshProgress`, `progress`, `menuPeriod`, `now` and
// `used` of the store; calls refresh, setMenuPeriod and show. Which row is expanded is the
// view's own state, kept here: at most one at a time, none at first.
class QuickMenuPresenter : public StorePresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY snapshotChanged)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  Q_PROPERTY(QString updatedTime READ updatedTime NOTIFY snapshotChanged)
  Q_PROPERTY(QString updatedAccessibleLabel READ updatedAccessibleLabel NOTIFY snapshotChanged)
  Q_PROPERTY(QString updatedToolTip READ updatedToolTip NOTIFY snapshotChanged)
  Q_PROPERTY(bool incomplete READ incomplete NOTIFY snapshotChanged)
  Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY refreshChanged)
  Q_PROPERTY(bool refreshBusy READ refreshBusy NOTIFY refreshChanged)
  Q_PROPERTY(int period READ period NOTIFY periodChanged)
  Q_PROPERTY(brimwell::ProviderRowsModel* rows READ rows CONSTANT)

 public:
  explicit QuickMenuPresenter(QObject* parent = nullptr);

  bool hasSnapshot() const { return m_hasSnapshot; }
  double progress() const { return m_progress; }
  QString updatedTime() const { return m_updatedTime; }
  QString updatedAccessibleLabel() const;
  QString updatedToolTip() const { return m_updatedToolTip; }
  bool incomplete() const { return m_incomplete; }
  bool refreshEnabled() const { return m_refreshEnabled; }
  bool refreshBusy() const { return m_refreshBusy; }
  // The menu period in days (1, 7 or 30), as the switcher shows it.
  int period() const { return m_period; }
  ProviderRowsModel* rows() { return &m_rows; }
  std::optional<Provider> expanded() const { return m_expanded; }

  // Expands row `row` (0: Claude Code, 1: Codex), or collapses it when it is the expanded one.
  Q_INVOKABLE void toggle(int row);
  // The switcher's choice: 1 today, 7 week, 30 month; anything else does nothing.
  Q_INVOKABLE void selectPeriod(int days);
  Q_INVOKABLE void refresh();
  // Brings up the dashboard window; with `settings`, opening its settings sheet.
  Q_INVOKABLE void openDashboard(bool settings = false);

 signals:
  void snapshotChanged();
  void progressChanged();
  void refreshChanged();
  void periodChanged();

 protected:
  void watch(Store& store) override;
  void update() override;

 private:
  void updateRows();

  bool m_hasSnapshot = false;
  double m_progress = 0;
  QString m_updatedTime;
  QString m_updatedToolTip;
  bool m_incomplete = false;
  bool m_refreshEnabled = true;
  bool m_refreshBusy = false;
  int m_period = 1;
  std::optional<Provider> m_expanded;
  ProviderRowsModel m_rows;
};

}  // namespace brimwell
