// Bar heights and texts of the quick menu's chart.
#include "app/menu/mini_bars_presenter.h"

#include <algorithm>

#include "app/kit/bar_path.h"

#include <QPainterPath>
#include "app/state/date_text.h"
#include "app/state/number_text.h"

namespace brimwell {

// Lays out one period's buckets as stacked bars, giving both outlines for drawing and rows with
// sizes and texts. Period, width and height are inputs whose setters recompute at once, while
// store signals pass through the base class and wait until the view is shown. update() fills the
// count, paths and rows that barWidth() and hover() later read, so the pointer is matched against
// the same layout that was drawn.
MiniBarsPresenter::MiniBarsPresenter(QObject* parent) : StorePresenter(parent) { update(); }

void MiniBarsPresenter::setPeriod(int days) {
  const auto period = menuPeriodFromRaw(days);
  // A number of days that is no menu period leaves the current one in place.
  if (!period || *period == m_period) return;
  m_period = *period;
  emit periodChanged();
  emit geometryChanged();
  update();
}

void MiniBarsPresenter::setChartWidth(double width) {
  if (width == m_width) return;
  m_width = width;
  emit geometryChanged();
  update();
}

void MiniBarsPresenter::setChartHeight(double height) {
  if (height == m_height) return;
  m_height = height;
  emit geometryChanged();
  update();
}

double MiniBarsPresenter::barWidth() const {
  if (m_count == 0) return 0;
  // There is one gap fewer than bars: 7 bars in a width of 124 with gaps of 2 get (124 - 12) / 7 =
  // 16 each. The lower bound of 0 applies when the gaps alone exceed the width.
  return std::max(0.0, (m_width - (m_count - 1) * spacing()) / m_count);
}

QString MiniBarsPresenter::accessibleName() const {
  if (m_period == MenuPeriod::today) return QStringLiteral("Today\u2019s tokens by hour");
  return QString::fromStdString("Daily tokens " + description(m_period));
}

void MiniBarsPresenter::watch(Store& store) {
  updateOn(store, &Store::menuReportsChanged, &Store::menuPeriodChanged);
}

void MiniBarsPresenter::update() {
  if (replace(m_current, store() && store()->menuPeriod() == m_period)) emit currentChanged();

  const Report empty;
  const Report& report = store() ? store()->menuReports().of(m_period) : empty;
  // Starting at 1 keeps the division in segment() valid when every bucket is empty.
  int64_t top = 1;
  for (const Bucket& bucket : report.buckets) top = std::max(top, bucket.total.tokens.total());
  const auto segment = [&](const Bucket& bucket, Provider provider) {
    const Totals* totals = bucket.byProvider.find(provider);
    const int64_t tokens = totals ? totals->tokens.total() : 0;
    // No tokens means no segment, while even a single token is raised to kMinimumSegment. With a
    // top of 2000 and a height of 40, 500 tokens give 10.
    if (tokens < 1) return 0.0;
    return std::max(static_cast<double>(tokens) / static_cast<double>(top) * m_height,
                    kMinimumSegment);
  };
  const char* pattern = m_period == MenuPeriod::today ? "h a" : "MMM d";
  // Must come before barWidth(), which divides by m_count.
  if (replace(m_count, static_cast<int>(report.buckets.size()))) emit geometryChanged();
  const double width = barWidth();

  QPainterPath claudeOutline;
  QPainterPath codexOutline;
  QPainterPath stubOutline;
  QList<RowListModel::Row> rows;
  rows.reserve(static_cast<qsizetype>(report.buckets.size()));
  double x = 0;
  for (const Bucket& bucket : report.buckets) {
    const int64_t tokens = bucket.total.tokens.total();
    // For example, 999 and 1 tokens at a top of 1000 and a height of 40 give 39.96 and a raised 1;
    // the excess of 0.96 leaves 39 and 1.
    double claude = segment(bucket, Provider::claude);
    double codex = segment(bucket, Provider::codex);
    // Raising a sliver to one point can push the stack past the top, where the frame would cut
    // that very sliver off again; the larger segment gives up the excess instead.
    if (const double excess = claude + codex - m_height; excess > 0) {
      (claude >= codex ? claude : codex) -= excess;
    }
    const QRectF frame(x, 0, width, m_height);
    const auto add = [&](QPainterPath& path, double bottom, double height) {
      addClippedToRoundedFrame(path, QRectF(x, bottom - height, width, height), frame,
                               kCornerRadius);
    };
    add(claudeOutline, m_height, claude);
    // y grows downwards, so the second segment's bottom edge is the first one's top.
    add(codexOutline, m_height - claude, codex);
    if (tokens < 1) add(stubOutline, m_height, kStubHeight);
    using enum MiniBarsModel::Role;
    rows << RowListModel::Row{
        {BarXRole, x},
        {BarWidthRole, width},
        {ClaudeHeightRole, claude},
        {CodexHeightRole, codex},
        {StubRole, tokens < 1},
        {AccessibleLabelRole, QString::fromStdString(formatted(bucket.id, pattern))},
        {AccessibleValueRole, QString::fromStdString(precise(tokens) + " tokens")},
    };
    x += width + spacing();
  }
  bool paths = replace(m_claudePath, svgPathData(claudeOutline));
  // The non-short-circuiting |= makes sure each path is stored even if an earlier one changed.
  paths |= replace(m_codexPath, svgPathData(codexOutline));
  paths |= replace(m_stubPath, svgPathData(stubOutline));
  if (paths) emit pathsChanged();
  m_bars.setRows(std::move(rows));
}

void MiniBarsPresenter::hover(double x) {
  QString text;
  const double pitch = barWidth() + spacing();
  // A negative x needs its own test, since the cast truncates towards zero and would pick bar 0.
  if (x >= 0 && pitch > 0) {
    const int index = static_cast<int>(x / pitch);
    // The second test leaves out the gap after a bar: with bars of 16 and gaps of 2, x = 35 gives
    // index 1 and offset 17, so no text.
    if (index < m_count && x - index * pitch <= barWidth()) {
      text = m_bars.value(index, "accessibleLabel").toString() + QStringLiteral(" \u00B7 ") +
             m_bars.value(index, "accessibleValue").toString();
    }
  }
  // Outside the bars the text is empty, which clears the previous tooltip.
  if (replace(m_toolTip, text)) emit toolTipChanged();
}

}  // namespace brimwell
