// A token table: the counts of each kind of token with their share of the total.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "app/kit/row_list_model.h"
#include "core/model/tokens.h"

namespace brimwell {

// The rows "Uncached input", "Cache reads", "Short cache writes", "Long cache writes" (only
// when there are any) and "Output", each with its grouped count and its share of the total
// ("<1%", ">99%", "42%"); then, as properties, the reasoning inside the output (a caption line
// shown only when there is some) and the total, whose share is 100% (0% for an empty table).
// Rows selected together are copied as text, a line per row.
class TokenTableModel : public RowListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool reasoningShown READ reasoningShown NOTIFY changed)
  Q_PROPERTY(QString reasoning READ reasoning NOTIFY changed)
  Q_PROPERTY(QString total READ total NOTIFY changed)
  Q_PROPERTY(QString totalShare READ totalShare NOTIFY changed)
  Q_PROPERTY(QString totalTitle READ totalTitle CONSTANT)

 public:
  enum Role { TitleRole = Qt::UserRole + 1, ValueRole, ShareRole };
  Q_ENUM(Role)

  explicit TokenTableModel(QObject* parent = nullptr);

  void setTokens(const Tokens& tokens);

  bool reasoningShown() const { return m_state.reasoningShown; }
  QString reasoning() const { return m_state.reasoning; }
  QString total() const { return m_state.total; }
  QString totalShare() const { return m_state.totalShare; }
  // "Total tokens": the title of the row under the others.
  static QString totalTitle();

  // Rows `first`...`last` (either order) as a person pastes them into a document or a
  // spreadsheet: each row's title, count and share separated by tabs, one row a line; the
  // index rowCount() is the total row, which reads "Total tokens". Indices out of range are
  // clamped to the table.
  Q_INVOKABLE QString rowsText(int first, int last) const;
  // Puts rowsText(first, last) on the clipboard.
  Q_INVOKABLE void copyRows(int first, int last) const;

 signals:
  void changed();

 private:
  struct State {
    bool reasoningShown = false;
    QString reasoning;
    QString total;
    QString totalShare;
    friend bool operator==(const State&, const State&) = default;
  };
  State m_state;
};

}  // namespace brimwell
