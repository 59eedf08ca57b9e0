// The activity section: the headline total, the provider chips, the chart or why there is
// none, and the hovered bucket.
#pragma once

#include <optional>

#include <QList>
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
      : RowListModel(QMetaEnum::fromType<Role>(), parent) {}
  using RowListModel::setRows;
};

// The headline: "12.3K" and "tokens", or "$12.34" and "API estimate", and what a screen reader
// and the tooltip say of it.
struct ActivityHeadlineText {
  Q_GADGET
  QML_VALUE_TYPE(activityHeadlineText)
  Q_PROPERTY(QString value MEMBER value)
  Q_PROPERTY(QString unit MEMBER unit)
  Q_PROPERTY(QString accessibleLabel MEMBER accessibleLabel)
  Q_PROPERTY(QString accessibleHint MEMBER accessibleHint)
  Q_PROPERTY(QString toolTip MEMBER toolTip)

 public:
  QString value, unit, accessibleLabel, accessibleHint, toolTip;
  friend bool operator==(const ActivityHeadlineText&, const ActivityHeadlineText&) = default;
};

// The controls row: the clear-filter button, the hovered bucket's date or else the period's
// dates, which open the breakdown when there is anything to break down.
struct ActivityControls {
  Q_GADGET
  QML_VALUE_TYPE(activityControls)
  Q_PROPERTY(bool filtered MEMBER filtered)
  Q_PROPERTY(bool pointShown READ pointShown)
  Q_PROPERTY(QString pointDate MEMBER pointDate)
  Q_PROPERTY(QString periodRange MEMBER periodRange)
  Q_PROPERTY(bool breakdownEnabled MEMBER breakdownEnabled)

 public:
  bool filtered = false;
  QString pointDate;  // empty while nothing is hovered
  QString periodRange;
  bool breakdownEnabled = false;

  bool pointShown() const { return !pointDate.isEmpty(); }
  friend bool operator==(const ActivityControls&, const ActivityControls&) = default;
};

// The empty state as the view shows it: the symbol, the title, the message and the button,
// each shown only when it has something to say.
struct ActivityEmptyText {
  Q_GADGET
  QML_VALUE_TYPE(activityEmptyText)
  Q_PROPERTY(bool symbolShown MEMBER symbolShown)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(bool messageShown READ messageShown)
  Q_PROPERTY(QString message MEMBER message)
  Q_PROPERTY(bool buttonShown MEMBER buttonShown)
  Q_PROPERTY(QString button MEMBER button)
  Q_PROPERTY(bool buttonEnabled MEMBER buttonEnabled)

 public:
  bool symbolShown = false;
  QString title;
  QString message;
  bool buttonShown = false;
  QString button;
  bool buttonEnabled = true;

  bool messageShown() const { return !message.isEmpty(); }
  friend bool operator==(const ActivityEmptyText&, const ActivityEmptyText&) = default;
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
  Q_PROPERTY(brimwell::ActivityHeadlineText headline READ headline NOTIFY headlineChanged)
  Q_PROPERTY(brimwell::ActivityChipsModel* chips READ chips CONSTANT)
  // The period switcher: every period's length in days, and the selected one's.
  Q_PROPERTY(QList<int> periods READ periods CONSTANT)
  Q_PROPERTY(int period READ period NOTIFY periodChanged)
  Q_PROPERTY(brimwell::ActivityControls controls READ controls NOTIFY controlsChanged)
  // Exactly one of the three contents is shown.
  Q_PROPERTY(bool showsNoPricing READ showsNoPricing NOTIFY contentChanged)
  Q_PROPERTY(bool showsChart READ showsChart NOTIFY contentChanged)
  Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY contentChanged)
  Q_PROPERTY(brimwell::ActivityEmptyText empty READ empty NOTIFY emptyStateChanged)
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
  const ActivityHeadlineText& headline() const { return m_headline; }
  ActivityChipsModel* chips() { return &m_chips; }
  static QList<int> periods();
  int period() const { return rawValue(m_period); }
  const ActivityControls& controls() const { return m_controls; }
  Content content() const { return m_content; }
  bool showsNoPricing() const { return m_content == Content::noPricing; }
  bool showsChart() const { return m_content == Content::chart; }
  bool showsEmpty() const { return m_content == Content::empty; }
  const ActivityEmptyState& emptyState() const { return m_empty; }
  const ActivityEmptyText& empty() const { return m_emptyText; }
  TotalsBreakdown* breakdown() { return &m_breakdown; }

  // The headline's button: tokens ↔ estimated cost.
  Q_INVOKABLE void toggleCost();
  // The period switcher's choice, in days; a number that names no period is ignored.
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
  void periodChanged();
  void headlineChanged();
  void controlsChanged();
  void contentChanged();
  void emptyStateChanged();

 protected:
  void watch(Store& store) override;
  void update() override;

 private:
  // The headline, the chips and the controls, which follow the hovered bucket.
  void updateReadout();
  const Report& report() const;

  PlotPresenter m_plot;
  bool m_composition = false;
  Period m_period = Period::week;
  ActivityHeadlineText m_headline;
  ActivityControls m_controls;
  Content m_content = Content::empty;
  ActivityEmptyState m_empty;
  ActivityEmptyText m_emptyText;
  std::optional<Instant> m_start;  // of the report last shown
  std::optional<Provider> m_filter;
  ActivityChipsModel m_chips;
  TotalsBreakdown m_breakdown;
  const Report m_noReport;  // what is shown without a store
};

}  // namespace brimwell
