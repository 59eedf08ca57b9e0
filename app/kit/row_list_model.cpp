// Storing rows and reporting what changed.
#include "app/kit/row_list_model.h"

#include <algorithm>

namespace brimwell {

RowListModel::RowListModel(QByteArrayList roles, QObject* parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)) {}

int RowListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  const int column = role - Qt::UserRole - 1;
  const Row& row = m_rows[index.row()];
  if (column < 0 || column >= row.size()) return {};
  return row[column];
}

QHash<int, QByteArray> RowListModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (int i = 0; i < m_roles.size(); ++i) names.insert(Qt::UserRole + 1 + i, m_roles[i]);
  return names;
}

QVariant RowListModel::value(int row, const QByteArray& role) const {
  const auto column = m_roles.indexOf(role);
  if (row < 0 || row >= m_rows.size() || column < 0) return {};
  return m_rows[row].value(column);
}

void RowListModel::setRows(QList<Row> rows) {
  const qsizetype before = m_rows.size();
  const qsizetype after = rows.size();
  if (after < before) {
    beginRemoveRows({}, static_cast<int>(after), static_cast<int>(before - 1));
    m_rows.resize(after);
    endRemoveRows();
  }
  for (qsizetype i = 0; i < std::min(before, after); ++i) {
    if (rows[i] == m_rows[i]) continue;
    QList<int> changed;
    for (int column = 0; column < rows[i].size(); ++column) {
      if (column >= m_rows[i].size() || rows[i][column] != m_rows[i][column]) {
        changed << Qt::UserRole + 1 + column;
      }
    }
    m_rows[i] = std::move(rows[i]);
    emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)), changed);
  }
  if (after > before) {
    beginInsertRows({}, static_cast<int>(before), static_cast<int>(after - 1));
    for (qsizetype i = before; i < after; ++i) m_rows.append(std::move(rows[i]));
    endInsertRows();
  }
}

}  // namespace brimwell
