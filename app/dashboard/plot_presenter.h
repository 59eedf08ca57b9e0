// The activity chart: stacked bars, value ticks, date labels and the hovered bucket.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "app/dashboard/bar_group.h"
#include "app/dashboard/y_scale.h"
#include "app/kit/row_list_model.h"
#include "app/kit/store_presenter.h"
#include "app/state/period.h"
#include "core/model/report.h"

namespace brimwell {

// One bar per bucket, placed in the plot area: its left edge and width, the outlines of its
// Claude Code (bottom) and Codex (top) segments as SVG path data in the plot area's
// coordinates, its opacity (dimmed while another bar is hovered) and what a screen reader says
// of each segment ("Claude Code, Tue"; "12,345 tokens" or "$1.20").
class PlotBarsModel : public RowListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    BarXRole = Qt::UserRole + 1,
    BarWidthRole,
    ClaudePathRole,  // empty when the bucket has no Claude Code value
    CodexPathRole,
    BarOpacityRole,
    ClaudeShownRole,
    CodexShownRole,
    ClaudeLabelRole,
    ClaudeValueRole,
    CodexLabelRole,
    CodexValueRole,
  };
  Q_ENUM(Role)

  explicit PlotBarsModel(QObject* parent = nullptr)
      : RowListModel(QMetaEnum::fromType<Role>(), parent) {}
  using RowListModel::setRows;
};

// The value axis: a grid line per tick at `offset` from the plot area's top (solid for 0, dashed
// above) and its label.
class PlotTicksModel : public RowListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role { OffsetRole = Qt::UserRole + 1, LabelRole, StrokeStyleRole };
  Q_ENUM(Role)

  explicit PlotTicksModel(QObject* parent = nullptr)
      : RowListModel(QMetaEnum::fromType<Role>(), parent) {}
  using RowListModel::setRows;
};

// The date axis: a label for every k-th bucket, centred at `x` (the first one of a month or
// a quarter moved 8 points right, off the edge), emphasised while its bucket is hovered.
class PlotLabelsModel : public RowListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role { CentreRole = Qt::UserRole + 1, LabelRole, EmphasizedRole };
  Q_ENUM(Role)

  explicit PlotLabelsModel(QObject* parent = nullptr)
      : RowListModel(QMetaEnum::fromType<Role>(), parent) {}
  using RowListModel::setRows;
};

// Lays the chart of a report out in a plot area of `plotWidth` × `plotHeight` points and
// tracks the bucket under the pointer. The owner (the activity section) hands it the report
// with setData() and reads `hover`; the view reports pointer movements with hoverAt() and
// hoverEnded(). `hover` changes only when the pointer reaches another bucket, so moving within
// one bar redraws nothing. New data is announced (dataChanged) before the rows are laid out,
// so that a view whose plot area depends on the labels can size it first and the bars are
// laid out once. Main thread only.
class PlotPresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double plotWidth READ plotWidth WRITE setPlotWidth NOTIFY geometryChanged)
  Q_PROPERTY(double plotHeight READ plotHeight WRITE setPlotHeight NOTIFY geometryChanged)
  // The hovered bucket's index, or -1 for none.
  Q_PROPERTY(int hover READ hover WRITE setHover NOTIFY hoverChanged)
  Q_PROPERTY(int count READ count NOTIFY dataChanged)
  // What the bars measure, for screen readers: "Estimated API cost" or "Tokens".
  Q_PROPERTY(QString valueName READ valueName NOTIFY dataChanged)
  // Shown over an empty chart: "No usage recorded" or "No pricing available for this period".
  Q_PROPERTY(bool capsuleShown READ capsuleShown NOTIFY dataChanged)
  Q_PROPERTY(QString capsuleText READ capsuleText NOTIFY dataChanged)
  // The value axis's labels, for the view to measure its column before the bars are laid out.
  Q_PROPERTY(QStringList tickLabels READ tickLabels NOTIFY dataChanged)
  // Every bar's outline in one path per provider, so that one shape draws the whole chart
  // however many bars it has. While a bar is hovered the chart is dimmed (`barsOpacity`) and
  // the hovered bar drawn again over it at full strength, in its own box at `highlightX`.
  Q_PROPERTY(QString claudeBars READ claudeBars NOTIFY pathsChanged)
  Q_PROPERTY(QString codexBars READ codexBars NOTIFY pathsChanged)
  Q_PROPERTY(double barsOpacity READ barsOpacity NOTIFY highlightChanged)
  Q_PROPERTY(double highlightX READ highlightX NOTIFY highlightChanged)
  Q_PROPERTY(double highlightWidth READ highlightWidth NOTIFY highlightChanged)
  Q_PROPERTY(QString highlightClaude READ highlightClaude NOTIFY highlightChanged)
  Q_PROPERTY(QString highlightCodex READ highlightCodex NOTIFY highlightChanged)
  // Whether an assistive technology listens: only then does the view make an element per
  // segment for it to read.
  Q_PROPERTY(bool accessibilityActive READ accessibilityActive NOTIFY accessibilityActiveChanged)
  Q_PROPERTY(brimwell::PlotBarsModel* bars READ bars CONSTANT)
  Q_PROPERTY(brimwell::PlotTicksModel* ticks READ ticks CONSTANT)
  Q_PROPERTY(brimwell::PlotLabelsModel* labels READ labels CONSTANT)

 public:
  static constexpr double kDimmedOpacity = 0.42;
  static constexpr double kFirstLabelShift = 8;

  explicit PlotPresenter(QObject* parent = nullptr);
  ~PlotPresenter() override;

  // Charts `report`'s buckets for `period`, in dollars when `cost`, otherwise
  // in tokens. Leaves `hover` alone (the owner decides when it goes); a hover past the last
  // bucket simply points at nothing.
  void setData(const Report& report, Period period, bool cost);

  double plotWidth() const { return m_width; }
  void setPlotWidth(double width);
  double plotHeight() const { return m_height; }
  void setPlotHeight(double height);
  int hover() const { return m_hover.value_or(-1); }
  std::optional<int> hoverIndex() const { return m_hover; }
  // Any negative index means none.
  void setHover(int index);
  int count() const { return static_cast<int>(m_groups.size()); }
  QString valueName() const;
  bool capsuleShown() const { return !m_capsule.isEmpty(); }
  QString capsuleText() const { return m_capsule; }
  QStringList tickLabels() const;
  const YScale& scale() const { return m_scale; }
  const std::vector<BarGroup>& groups() const { return m_groups; }
  QString claudeBars() const { return m_paths.claude; }
  QString codexBars() const { return m_paths.codex; }
  double barsOpacity() const { return m_highlight.opacity; }
  double highlightX() const { return m_highlight.x; }
  double highlightWidth() const { return m_highlight.width; }
  QString highlightClaude() const { return m_highlight.claude; }
  QString highlightCodex() const { return m_highlight.codex; }
  bool accessibilityActive() const { return m_accessibilityActive; }
  PlotBarsModel* bars() { return &m_bars; }
  PlotTicksModel* ticks() { return &m_ticks; }
  PlotLabelsModel* labels() { return &m_labels; }

  // The pointer moved to (`x`, `y`) in the plot area's coordinates: hovers the bucket under
  // it, or none outside the area. Nothing happens before the area has a size.
  Q_INVOKABLE void hoverAt(double x, double y);
  // The pointer left the chart.
  Q_INVOKABLE void hoverEnded();

 signals:
  void geometryChanged();
  void hoverChanged();
  void dataChanged();
  void pathsChanged();
  void highlightChanged();
  void accessibilityActiveChanged();

 private:
  // Follows QAccessible's activation.
  class AccessibilityWatch;

  struct Paths {
    QString claude, codex;
    friend bool operator==(const Paths&, const Paths&) = default;
  };
  struct Highlight {
    double opacity = 1;  // of the whole chart
    double x = 0;
    double width = 0;
    QString claude, codex;  // in the highlight's own box
    friend bool operator==(const Highlight&, const Highlight&) = default;
  };
  // A bar's two segments in the plot area and the radius of their top corners.
  struct Outline {
    QRectF claude, codex;
    double claudeRadius = 0;
    double codexRadius = 0;
  };

  // What a screen reader says of one bucket's two segments.
  struct Spoken {
    QString claudeLabel, claudeValue, codexLabel, codexValue;
    friend bool operator==(const Spoken&, const Spoken&) = default;
  };

  void layOut();
  void publishBars();
  void publishLabels();

  double m_width = 0;
  double m_height = 0;
  std::optional<int> m_hover;
  Period m_period = Period::week;
  bool m_cost = false;
  std::vector<BarGroup> m_groups;
  std::vector<Spoken> m_spoken;
  std::vector<QString> m_dates;  // every bucket's date label
  YScale m_scale;
  QString m_capsule;
  bool m_laidOut = false;              // the rows describe the current data and size
  QList<RowListModel::Row> m_barRows;  // laid out, all at full opacity
  std::vector<Outline> m_outlines;
  Paths m_paths;
  Highlight m_highlight;
  bool m_accessibilityActive = false;
  std::unique_ptr<AccessibilityWatch> m_accessibilityWatch;
  PlotBarsModel m_bars;
  PlotTicksModel m_ticks;
  PlotLabelsModel m_labels;
};

}  // namespace brimwell
