// The activity section: the headline total, the provider chips, the chart or why there is
// none, and the hovered bucket.
#pragma once

#include <optional>

#include <QString>

#include "app/dashboard/activity_empty_state.h"
#include "app/dashboard/plot_presenter.h"
#include "app/dashboard/totals_breakdown.h"
#include "app/kit/row_list_model.h"
#include "app/kit/store_presenter.h"

namespace brimwell {

// One chip per provider, Claude Code first, describing the shown totals (the hovered bucket's,
// else the period's): its measured value, unless the filter is set to the other provider,
// which dims the chip to 80 % and hides the value; whether the filter is its provider
// ("selected"); what a click does ("Show only Codex", "Show both providers").
class ActivityChipsModel : public RowListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    ProviderRole = Qt::UserRole + 1,
    NameRole,
    ValueRole,
    ValueShownRole,
    LabelOpacityRole,
    AccessibleLabelRole,
    SelectedRole,
    ToolTipRole,
  };
  Q_ENUM(Role)

  explicit ActivityChipsModel(QObject* parent = nullptr)
      : RowListModel({"provider", "name", "value", "valueShown", "labelOpacity", "accessibleLabel",
                      "selected", "toolTip"},
                     parent) {}
  using RowListModel::setRows;
};

// Reads the store's dashboard report, period, filter, cost mode, snapshot, clock, loading
// flag and period reports; drives its period, filter and cost mode. The hovered bucket
// (`hover`, kept by `plot`) and the breakdown popover (`composition`) are the view's own state:
// the hover goes whenever the period's start or the filter changes, when any control is used
// and when the period has no responses left, which also closes the popover.
class ActivityPresenter : public StorePresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(brimwell::PlotPresenter* plot READ plot CONSTANT)
  Q_PROPERTY(int hover READ hover WRITE setHover NOTIFY hoverChanged)
  Q_PROPERTY(bool composition READ composition WRITE setComposition NOTIFY compositionChanged)
  // The headline: "12.3K" and "tokens", or "$12.34" and "API estimate".
  Q_PROPERTY(QString value READ value NOTIFY headlineChanged)
  Q_PROPERTY(QString unit READ unit NOTIFY headlineChanged)
  Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY headlineChanged)
  Q_PROPERTY(QString accessibleHint READ accessibleHint NOTIFY headlineChanged)
  Q_PROPERTY(QString toolTip READ toolTip NOTIFY headlineChanged)
  Q_PROPERTY(brimwell::ActivityChipsModel* chips READ chips CONSTANT)
  // The controls row: the clear-filter button, the hovered date or the period's dates.
  Q_PROPERTY(bool filtered READ filtered NOTIFY controlsChanged)
  Q_PROPERTY(bool pointShown READ pointShown NOTIFY controlsChanged)
  Q_PROPERTY(QString pointDate READ pointDate NOTIFY controlsChanged)
  Q_PROPERTY(QString periodRange READ periodRange NOTIFY controlsChanged)
  Q_PROPERTY(bool breakdownEnabled READ breakdownEnabled NOTIFY controlsChanged)
  // Exactly one of the three contents is shown.
  Q_PROPERTY(bool showsNoPricing READ showsNoPricing NOTIFY contentChanged)
  Q_PROPERTY(bool showsChart READ showsChart NOTIFY contentChanged)
  Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY contentChanged)
  Q_PROPERTY(bool emptySymbolShown READ emptySymbolShown NOTIFY emptyStateChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY emptyStateChanged)
  Q_PROPERTY(bool emptyMessageShown READ emptyMessageShown NOTIFY emptyStateChanged)
  Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY emptyStateChanged)
  Q_PROPERTY(bool emptyButtonShown READ emptyButtonShown NOTIFY emptyStateChanged)
  Q_PROPERTY(QString emptyButton READ emptyButton NOTIFY emptyStateChanged)
  Q_PROPERTY(bool emptyButtonEnabled READ emptyButtonEnabled NOTIFY emptyStateChanged)
  // The period's totals for the breakdown popover.
  Q_PROPERTY(brimwell::TotalsBreakdown* breakdown READ breakdown CONSTANT)

 public:
  enum class Content { noPricing, chart, empty };

  explicit ActivityPresenter(QObject* parent = nullptr);

  PlotPresenter* plot() { return &m_plot; }
  int hover() const { return m_plot.hover(); }
  void setHover(int index) { m_plot.setHover(index); }
  bool composition() const { return m_composition; }
  void setComposition(bool open);
  QString value() const { return m_headline.value; }
  QString unit() const { return m_headline.unit; }
  QString accessibleLabel() const { return m_headline.accessibleLabel; }
  QString accessibleHint() const { return m_headline.accessibleHint; }
  QString toolTip() const { return m_headline.toolTip; }
  ActivityChipsModel* chips() { return &m_chips; }
  bool filtered() const { return m_controls.filtered; }
  bool pointShown() const { return !m_controls.pointDate.isEmpty(); }
  QString pointDate() const { return m_controls.pointDate; }
  QString periodRange() const { return m_controls.periodRange; }
  bool breakdownEnabled() const { return m_controls.breakdownEnabled; }
  Content content() const { return m_content; }
  bool showsNoPricing() const { return m_content == Content::noPricing; }
  bool showsChart() const { return m_content == Content::chart; }
  bool showsEmpty() const { return m_content == Content::empty; }
  const ActivityEmptyState& emptyState() const { return m_empty; }
  bool emptySymbolShown() const { return m_empty.symbol; }
  QString emptyTitle() const { return QString::fromStdString(m_empty.title); }
  bool emptyMessageShown() const { return !m_empty.message.empty(); }
  QString emptyMessage() const { return QString::fromStdString(m_empty.message); }
  bool emptyButtonShown() const { return m_empty.action != ActivityEmptyState::Action::none; }
  QString emptyButton() const { return QString::fromStdString(m_empty.button); }
  bool emptyButtonEnabled() const { return m_emptyButtonEnabled; }
  TotalsBreakdown* breakdown() { return &m_breakdown; }

  // The headline's button: tokens ↔ estimated cost.
  Q_INVOKABLE void toggleCost();
  // The period switcher's choice.
  Q_INVOKABLE void choosePeriod(int days);
  // A chip: shows only its provider, or both again when it is the filter already.
  Q_INVOKABLE void toggleProvider(brimwell::qml::ProviderEnum::Value provider);
  Q_INVOKABLE void clearFilter();
  // "Show tokens", offered when nothing in the period has a price.
  Q_INVOKABLE void showTokens();
  // The empty state's button: refresh, show both providers or a wider period.
  Q_INVOKABLE void runEmptyAction();

 signals:
  void hoverChanged();
  void compositionChanged();
  void headlineChanged();
  void controlsChanged();
  void contentChanged();
  void emptyStateChanged();

 protected:
  void watch(Store& store) override;
  void update() override;

 private:
  struct Headline {
    QString value, unit, accessibleLabel, accessibleHint, toolTip;
    friend bool operator==(const Headline&, const Headline&) = default;
  };
  struct Controls {
    bool filtered = false;
    QString pointDate;  // empty while nothing is hovered
    QString periodRange;
    bool breakdownEnabled = false;
    friend bool operator==(const Controls&, const Controls&) = default;
  };

  // The headline, the chips and the controls, which follow the hovered bucket.
  void updateReadout();
  const Report& report() const;

  PlotPresenter m_plot;
  bool m_composition = false;
  Headline m_headline;
  Controls m_controls;
  Content m_content = Content::empty;
  ActivityEmptyState m_empty;
  bool m_emptyButtonEnabled = true;
  std::optional<Instant> m_start;  // of the report last shown
  std::optional<Provider> m_filter;
  ActivityChipsModel m_chips;
  TotalsBreakdown m_breakdown;
  const Report m_noReport;  // what is shown without a store
};

}  // namespace brimwell
