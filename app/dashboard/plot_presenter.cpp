// Laying the activity chart out.
#include "app/dashboard/plot_presenter.h"

#include <QAccessible>

#include "app/dashboard/plot_geometry.h"
#include "app/kit/bar_path.h"
#include "app/state/number_text.h"

namespace brimwell {
namespace {

// Turns a report into the rows, paths and labels of a stacked bar chart. setData() stores values,
// texts and scale; layOut() converts them to plot coordinates at the current size; publishBars()
// and publishLabels() then apply the hover. A hover change reruns just the two publishing steps,
// while new data or a new size lays everything out again. The groups, dates and spoken texts must
// keep one entry per bucket, since one index reads them all.
QString text(const std::string& value) { return QString::fromStdString(value); }

// Where a bar row holds its opacity.

}  // namespace

// Stays registered with Qt for exactly its own lifetime. It holds a reference to the presenter,
// which owns it and so outlives it.
class PlotPresenter::AccessibilityWatch : public QAccessible::ActivationObserver {
 public:
  explicit AccessibilityWatch(PlotPresenter& plot) : m_plot(plot) {
    QAccessible::installActivationObserver(this);
  }
  ~AccessibilityWatch() override { QAccessible::removeActivationObserver(this); }
  void accessibilityActiveChanged(bool active) override {
    if (replace(m_plot.m_accessibilityActive, active)) emit m_plot.accessibilityActiveChanged();
  }

 private:
  PlotPresenter& m_plot;
};

// The flag is read once here because the observer reports only later changes.
PlotPresenter::PlotPresenter(QObject* parent)
    : QObject(parent),
      m_accessibilityActive(QAccessible::isActive()),
      m_accessibilityWatch(std::make_unique<AccessibilityWatch>(*this)) {
  layOut();
}

// Defined where AccessibilityWatch is complete, as the unique_ptr needs the full type to delete
// it.
PlotPresenter::~PlotPresenter() = default;

void PlotPresenter::setData(const Report& report, Period period, bool cost) {
  std::vector<BarGroup> groups = barGroups(report, cost);
  std::vector<QString> dates;
  std::vector<Spoken> spoken;
  dates.reserve(report.buckets.size());
  spoken.reserve(report.buckets.size());
  for (const Bucket& bucket : report.buckets) {
    const QString date = text(bucketLabel(bucket.id, period));
    const auto value = [&](Provider provider) {
      const Totals* totals = bucket.byProvider.find(provider);
      const Totals none;
      // A provider absent from the bucket is spoken as a zero total, so both segments have a text
      // in each bucket.
      const Totals& shown = totals ? *totals : none;
      return text(cost ? usd(shown.dollars) : precise(shown.tokens.total()) + " tokens");
    };
    dates.push_back(date);
    spoken.push_back({QStringLiteral("Claude Code, ") + date, value(Provider::claude),
                      QStringLiteral("Codex, ") + date, value(Provider::codex)});
  }
  const double largest = largestStack(groups);
  QString capsule;
  // No stack has any height here. In cost mode a nonzero unknown total selects the pricing text
  // instead of the one for no usage.
  if (largest <= 0) {
    capsule = cost && report.total.unknown > 0
                  ? QStringLiteral("No pricing available for this period")
                  : QStringLiteral("No usage recorded");
  }

  bool changed = replace(m_period, period);
  // Each replacement has to run even after an earlier one reported a change; a short-circuiting ||
  // would leave later members stale.
  changed |= replace(m_cost, cost);
  changed |= replace(m_groups, std::move(groups));
  changed |= replace(m_dates, std::move(dates));
  changed |= replace(m_scale, yScale(largest, cost));
  changed |= replace(m_capsule, std::move(capsule));
  changed |= replace(m_spoken, std::move(spoken));
  if (!changed) return;
  // Cleared before the signal so that a slot which sets the plot's width or height, and thereby
  // calls layOut(), is noticed and the rows are not laid out twice. The members must all be in
  // place by then, since slots read them.
  m_laidOut = false;
  emit dataChanged();  // may resize the plot area, which lays the rows out
  if (!m_laidOut) layOut();
}

QStringList PlotPresenter::tickLabels() const {
  QStringList labels;
  for (double tick : m_scale.ticks()) labels << text(yLabel(tick, m_cost));
  return labels;
}

void PlotPresenter::setPlotWidth(double width) {
  if (width == m_width) return;
  m_width = width;
  layOut();
  emit geometryChanged();
}

void PlotPresenter::setPlotHeight(double height) {
  if (height == m_height) return;
  m_height = height;
  layOut();
  emit geometryChanged();
}

void PlotPresenter::setHover(int index) {
  const std::optional<int> hover = index < 0 ? std::nullopt : std::optional(index);
  if (hover == m_hover) return;
  m_hover = hover;
  // Published before the signal, so that a listener of hoverChanged finds the highlight up to
  // date.
  publishBars();
  publishLabels();
  emit hoverChanged();
}

QString PlotPresenter::valueName() const {
  return m_cost ? QStringLiteral("Estimated API cost") : QStringLiteral("Tokens");
}

void PlotPresenter::hoverAt(double x, double y) {
  if (m_width <= 0 || m_height <= 0) return;
  // A miss becomes -1, which setHover() stores as no hover.
  setHover(bucketAt(QPointF(x, y), QRectF(0, 0, m_width, m_height), count()).value_or(-1));
}

void PlotPresenter::hoverEnded() { setHover(-1); }

void PlotPresenter::layOut() {
  m_laidOut = true;
  const int n = count();
  const double unit = n > 0 ? m_width / n : 0;
  const double half = barHalfWidth(m_period);
  const double radius = barCornerRadius(m_period);
  const double barWidth = 2 * half * unit;
  const double top = m_scale.top();
  // Needs a scale top above 0. With a top of 200 and a plot height of 100, a value of 50 is 25
  // high.
  const auto height = [&](double value) { return value / top * m_height; };

  m_barRows.clear();
  m_barRows.reserve(n);
  m_outlines.clear();
  m_outlines.reserve(static_cast<size_t>(n));
  Paths paths;
  const auto add = [](QString& path, const QString& outline) {
    if (outline.isEmpty()) return;
    if (!path.isEmpty()) path += QLatin1Char(' ');
    path += outline;
  };
  for (int i = 0; i < n; ++i) {
    const BarGroup& group = m_groups[static_cast<size_t>(i)];
    const Spoken& spoken = m_spoken[static_cast<size_t>(i)];
    const double claude = group.claude > 0 ? height(group.claude) : 0;
    const double codex = group.codex > 0 ? height(group.codex) : 0;
    Outline outline;
    // With a week of 7 buckets in a width of 700, the first bar starts at (0.5 - 0.29) * 100 = 21
    // and is 58 wide. As y grows downwards, heights of 25 and 10 in a plot of 100 put this segment
    // at 75 to 100 and the Codex one at 65 to 75.
    outline.claude = QRectF((i + 0.5 - half) * unit, m_height - claude, barWidth, claude);
    outline.codex = QRectF(outline.claude.left(), m_height - claude - codex, barWidth, codex);
    // A Claude Code segment under a Codex one meets it square.
    outline.claudeRadius = group.codex > 0 ? 0 : radius;
    outline.codexRadius = radius;
    const QString claudePath = roundedTopBar(outline.claude, outline.claudeRadius);
    const QString codexPath = roundedTopBar(outline.codex, outline.codexRadius);
    add(paths.claude, claudePath);
    add(paths.codex, codexPath);
    m_outlines.push_back(outline);
    using enum PlotBarsModel::Role;
    m_barRows << RowListModel::Row{
        {BarXRole, outline.claude.left()},
        {BarWidthRole, barWidth},
        {ClaudePathRole, claudePath},
        {CodexPathRole, codexPath},
        {BarOpacityRole, 1.0},
        {ClaudeShownRole, group.claude > 0},
        {CodexShownRole, group.codex > 0},
        {ClaudeLabelRole, spoken.claudeLabel},
        {ClaudeValueRole, spoken.claudeValue},
        {CodexLabelRole, spoken.codexLabel},
        {CodexValueRole, spoken.codexValue},
    };
  }
  if (replace(m_paths, std::move(paths))) emit pathsChanged();
  // The hover survives new data and sizes, so its highlight has to be cut again from the new
  // outlines.
  publishBars();

  QList<RowListModel::Row> ticks;
  for (double tick : m_scale.ticks()) {
    using enum PlotTicksModel::Role;
    ticks << RowListModel::Row{
        {OffsetRole, m_height - height(tick)},
        {LabelRole, text(yLabel(tick, m_cost))},
        {StrokeStyleRole, static_cast<int>(tick == 0 ? Qt::SolidLine : Qt::DashLine)},
    };
  }
  m_ticks.setRows(std::move(ticks));
  publishLabels();
}

void PlotPresenter::publishBars() {
  // Dimming works on a copy; otherwise the bars dimmed by one hover would stay dimmed in the next.
  QList<RowListModel::Row> rows = m_barRows;
  // Also guards the index into m_outlines after a report with fewer buckets arrives.
  const bool hovering = m_hover && *m_hover < rows.size();
  // Without a hover these defaults are published: opacity 1 and empty paths, which undims the
  // chart and removes the highlight.
  Highlight highlight;
  if (hovering) {
    for (int i = 0; i < rows.size(); ++i) {
      if (i != *m_hover) rows[i].set(PlotBarsModel::BarOpacityRole, kDimmedOpacity);
    }
    // The hovered bar again, in its own box, drawn over the dimmed chart at full strength.
    const Outline& bar = m_outlines[static_cast<size_t>(*m_hover)];
    // Shifts only sideways: a bar starting at 21 moves to 0, while its y still counts from the
    // plot's top.
    const QPointF origin(-bar.claude.left(), 0);
    highlight.opacity = kDimmedOpacity;
    highlight.x = bar.claude.left();
    highlight.width = bar.claude.width();
    highlight.claude = roundedTopBar(bar.claude.translated(origin), bar.claudeRadius);
    highlight.codex = roundedTopBar(bar.codex.translated(origin), bar.codexRadius);
  }
  m_bars.setRows(std::move(rows));
  if (replace(m_highlight, std::move(highlight))) emit highlightChanged();
}

void PlotPresenter::publishLabels() {
  const int n = count();
  const double unit = n > 0 ? m_width / n : 0;
  const int stride = xLabelStride(m_period);
  QList<RowListModel::Row> labels;
  for (int i = 0; i < n; i += stride) {
    // In a month of 30 buckets over a width of 600, the first centre moves from 10 to 18.
    const double shift = i == 0 && rawValue(m_period) >= 30 ? kFirstLabelShift : 0;
    using enum PlotLabelsModel::Role;
    // Hovering a bucket between two strides, such as 7 with a stride of 5, emphasises no label.
    labels << RowListModel::Row{
        {CentreRole, (i + 0.5) * unit + shift},
        {LabelRole, m_dates[static_cast<size_t>(i)]},
        {EmphasizedRole, m_hover == i},
    };
  }
  m_labels.setRows(std::move(labels));
}

}  // namespace brimwell
