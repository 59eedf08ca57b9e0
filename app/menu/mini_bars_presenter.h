// The quick menu's small bar chart of one period: a bar per hour or day, stacked by provider.
#pragma once

#include <QString>

#include "app/menu/row_list_model.h"
#include "app/menu/store_presenter.h"

namespace brimwell {

// One bar per bucket of the period's report, oldest first: the heights of its Claude Code
// (bottom) and Codex (top) segments and their outlines (SVG path data in the bar's own
// coordinates, clipped to the bar's rounded frame), the outline of the 2-point stub of an
// empty bucket, and its accessibility texts ("3 PM" or "Jan 5"; "12,345 tokens").
class MiniBarsModel : public RowListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    ClaudeHeightRole = Qt::UserRole + 1,
    CodexHeightRole,
    ClaudePathRole,
    CodexPathRole,
    StubPathRole,  // empty unless the bucket has no tokens
    AccessibleLabelRole,
    AccessibleValueRole,
    ToolTipRole,
  };
  Q_ENUM(Role)

  explicit MiniBarsModel(QObject* parent = nullptr)
      : RowListModel({"claudeHeight", "codexHeight", "claudePath", "codexPath", "stubPath",
                      "accessibleLabel", "accessibleValue", "toolTip"},
                     parent) {}
  using RowListModel::setRows;
};

// The chart of the menu period `period` (1, 7 or 30 days) in a `chartWidth` × `chartHeight`
// box. The tallest bucket fills the height; any provider with at least one token gets a
// segment of at least 1 point (taken from the other segment if the stack would outgrow the
// box), an empty bucket a 2-point stub. The bars share the width
// equally with gaps of 4 points for the week and 2 otherwise. `current` tells whether this is
// the period the menu shows, so a view can keep one chart per period and cross-fade them.
class MiniBarsPresenter : public StorePresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
  Q_PROPERTY(double chartWidth READ chartWidth WRITE setChartWidth NOTIFY geometryChanged)
  Q_PROPERTY(double chartHeight READ chartHeight WRITE setChartHeight NOTIFY geometryChanged)
  Q_PROPERTY(bool current READ current NOTIFY currentChanged)
  Q_PROPERTY(double spacing READ spacing NOTIFY geometryChanged)
  Q_PROPERTY(double barWidth READ barWidth NOTIFY geometryChanged)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY periodChanged)
  Q_PROPERTY(brimwell::MiniBarsModel* bars READ bars CONSTANT)

 public:
  static constexpr double kStubHeight = 2;
  static constexpr double kMinimumSegment = 1;
  static constexpr double kCornerRadius = 1.6;

  explicit MiniBarsPresenter(QObject* parent = nullptr);

  int period() const { return rawValue(m_period); }
  void setPeriod(int days);
  double chartWidth() const { return m_width; }
  void setChartWidth(double width);
  double chartHeight() const { return m_height; }
  void setChartHeight(double height);
  bool current() const { return m_current; }
  double spacing() const { return m_period == MenuPeriod::week ? 4 : 2; }
  double barWidth() const;
  QString accessibleName() const;
  MiniBarsModel* bars() { return &m_bars; }

 signals:
  void periodChanged();
  void geometryChanged();
  void currentChanged();

 protected:
  void watch(Store& store) override;
  void update() override;

 private:
  MenuPeriod m_period = MenuPeriod::today;
  double m_width = 120;
  double m_height = 36;
  bool m_current = false;
  int m_count = 0;  // bars in the current report
  MiniBarsModel m_bars;
};

}  // namespace brimwell
