// The rows of a token table.
#include "app/dashboard/token_table_model.h"

#include "app/dashboard/share_text.h"
#include "app/kit/store_presenter.h"
#include "app/state/number_text.h"

namespace brimwell {

TokenTableModel::TokenTableModel(QObject* parent)
    : RowListModel(QMetaEnum::fromType<Role>(), parent) {
  setTokens({});
}

void TokenTableModel::setTokens(const Tokens& tokens) {
  const int64_t total = tokens.total();
  const auto row = [total](const char* title, int64_t value) {
    return Row{{TitleRole, QString::fromUtf8(title)},
               {ValueRole, QString::fromStdString(precise(value))},
               {ShareRole, QString::fromStdString(tableShareText(value, total))}};
  };
  QList<Row> rows{row("Uncached input", tokens.input), row("Cache reads", tokens.read),
                  row("Short cache writes", tokens.write)};
  if (tokens.longWrite >= 1) rows << row("Long cache writes", tokens.longWrite);
  rows << row("Output", tokens.output);
  setRows(std::move(rows));

  State state;
  state.reasoningShown = tokens.reasoning >= 1;
  state.reasoning = QString::fromStdString(precise(tokens.reasoning));
  state.total = QString::fromStdString(precise(total));
  state.totalShare = QString::fromStdString(tableShareText(total, total));
  if (replace(m_state, std::move(state))) emit changed();
}

}  // namespace brimwell
