// The quick menu's small bar chart of one period: a bar per hour or day, stacked by provider.
#pragma once

#include <QString>

#include "app/kit/row_list_model.h"
#include "app/kit/store_presenter.h"

namespace brimwell {

// One bar per bucket of the period's report, oldest first: where it stands (x and width in
// the chart), the heights of its Claude Code (bottom) and Codex (top) segments, whether it is
// the stub of an empty bucket, and its accessibility texts ("3 PM" or "Jan 5"; "12,345
// tokens").
class MiniBarsModel : public RowListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    BarXRole = Qt::UserRole + 1,
    BarWidthRole,
    ClaudeHeightRole,
    CodexHeightRole,
    StubRole,
    AccessibleLabelRole,
    AccessibleValueRole,
  };
  Q_ENUM(Role)

  explicit MiniBarsModel(QObject* parent = nullptr)
      : RowListModel(QMetaEnum::fromType<Role>(), parent) {}
  using RowListModel::setRows;
};

// The chart of the menu period `period` (1, 7 or 30 days) in a `chartWidth` × `chartHeight`
// box. The tallest bucket fills the height; any provider with at least one token gets a
// segment of at least 1 point (taken from the other segment if the stack would outgrow the
// box), an empty bucket a 2-point stub. The bars share the width equally with gaps of 4
// points for the week and 2 otherwise, each clipped to its own frame with rounded corners.
// The whole chart is three outlines (SVG path data), one per colour, so a view fills it with
// three shapes however many bars there are. `current` tells whether this is the period the
// menu shows, so a view can keep one chart per period and cross-fade them.
class MiniBarsPresenter : public StorePresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
  Q_PROPERTY(double chartWidth READ chartWidth WRITE setChartWidth NOTIFY geometryChanged)
  Q_PROPERTY(double chartHeight READ chartHeight WRITE setChartHeight NOTIFY geometryChanged)
  Q_PROPERTY(bool current READ current NOTIFY currentChanged)
  Q_PROPERTY(double spacing READ spacing NOTIFY geometryChanged)
  Q_PROPERTY(double barWidth READ barWidth NOTIFY geometryChanged)
  Q_PROPERTY(QString claudePath READ claudePath NOTIFY pathsChanged)
  Q_PROPERTY(QString codexPath READ codexPath NOTIFY pathsChanged)
  Q_PROPERTY(QString stubPath READ stubPath NOTIFY pathsChanged)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY periodChanged)
  // The tooltip of the bar under the pointer ("3 PM · 12,345 tokens"); empty over none.
  Q_PROPERTY(QString toolTip READ toolTip NOTIFY toolTipChanged)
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
  QString claudePath() const { return m_claudePath; }
  QString codexPath() const { return m_codexPath; }
  QString stubPath() const { return m_stubPath; }
  QString accessibleName() const;
  QString toolTip() const { return m_toolTip; }
  MiniBarsModel* bars() { return &m_bars; }

  // The pointer is at `x` in the chart: the tooltip names the bar there, if any.
  Q_INVOKABLE void hover(double x);
  Q_INVOKABLE void leave() { hover(-1); }

 signals:
  void periodChanged();
  void geometryChanged();
  void currentChanged();
  void pathsChanged();
  void toolTipChanged();

 protected:
  void watch(Store& store) override;
  void update() override;

 private:
  MenuPeriod m_period = MenuPeriod::today;
  double m_width = 120;
  double m_height = 36;
  bool m_current = false;
  int m_count = 0;  // bars in the current report
  QString m_claudePath;
  QString m_codexPath;
  QString m_stubPath;
  QString m_toolTip;
  MiniBarsModel m_bars;
};

}  // namespace brimwell
