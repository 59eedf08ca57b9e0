// The rows of a token table.
#include "app/dashboard/token_table_model.h"

#include <algorithm>
#include <utility>

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

#include "app/dashboard/share_text.h"
#include "app/kit/store_presenter.h"
#include "app/state/number_text.h"

namespace brimwell {

TokenTableModel::TokenTableModel(QObject* parent)
    : RowListModel(QMetaEnum::fromType<Role>(), parent) {
  // Builds the rows and texts for zero tokens, so views have a complete table before the first
  // real counts arrive.
  setTokens({});
}

void TokenTableModel::setTokens(const Tokens& tokens) {
  const int64_t total = tokens.total();
  // The rows' own sum: the total stops at the 64-bit bound, and the rows' shares must not add
  // up past 100 % when it did.
  const double whole = static_cast<double>(tokens.input) + static_cast<double>(tokens.read) +
                       static_cast<double>(tokens.write) + static_cast<double>(tokens.longWrite) +
                       static_cast<double>(tokens.output);
  // Captures `whole` by value, so each row is measured against the same sum.
  const auto row = [whole](const char* title, int64_t value) {
    return Row{
        {TitleRole, QString::fromUtf8(title)},
        {ValueRole, QString::fromStdString(cellCount(value))},
        {ShareRole, QString::fromStdString(tableShareText(static_cast<double>(value), whole))}};
  };
  QList<Row> rows{row("Uncached input", tokens.input), row("Cache reads", tokens.read),
                  row("Short cache writes", tokens.write)};
  // The table has four rows or five depending on this, so code that needs the position of the
  // total row must ask rowCount().
  if (tokens.longWrite >= 1) rows << row("Long cache writes", tokens.longWrite);
  rows << row("Output", tokens.output);
  setRows(std::move(rows));

  State state;
  // Reasoning gets no row and is not added to `whole`, because it is already counted inside the
  // output.
  state.reasoningShown = tokens.reasoning >= 1;
  state.reasoning = QString::fromStdString(cellCount(tokens.reasoning));
  state.total = QString::fromStdString(cellCount(total));
  // Dividing the sum by itself gives "100%", or "0%" when there are no tokens.
  state.totalShare = QString::fromStdString(tableShareText(whole, whole));
  // Covers the caption and total properties; the rows were handed over by setRows() above.
  if (replace(m_state, std::move(state))) emit changed();
}

QString TokenTableModel::totalTitle() { return QStringLiteral("Total tokens"); }

QString TokenTableModel::rowsText(int first, int last) const {
  const int rows = rowCount();
  // Swapped before clamping, so a selection dragged upwards copies in table order.
  if (first > last) std::swap(first, last);
  // The upper limit is `rows`, not `rows - 1`, since that index is the total row. With four rows,
  // rowsText(9, 2) becomes 2...4: two ordinary rows, then the total.
  first = std::clamp(first, 0, rows);
  last = std::clamp(last, 0, rows);
  QStringList lines;
  for (int i = first; i <= last; ++i) {
    const QStringList cells =
        i < rows ? QStringList{value(i, "title").toString(), value(i, "value").toString(),
                               value(i, "share").toString()}
                 : QStringList{totalTitle(), m_state.total, m_state.totalShare};
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

void TokenTableModel::copyRows(int first, int last) const {
  QGuiApplication::clipboard()->setText(rowsText(first, last));
}

}  // namespace brimwell
