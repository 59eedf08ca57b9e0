// Storing rows and reporting what changed.
#include "app/kit/row_list_model.h"

#include <algorithm>
#include <cctype>

namespace brimwell {
namespace {

// Keeps each row as values in columns, where a column is the role number minus kFirstRole, and
// turns a complete new list into row signals. setRows() matches old and new rows by position, not
// by identity, so a row that moves shows up as changed values at both places. The names built in
// the constructor serve lookups by name and also set how many roles setRows() compares.
constexpr int kFirstRole = Qt::UserRole + 1;

// "AccessibleLabelRole" → "accessibleLabel".
QByteArray roleName(const char* key) {
  QByteArray name(key);
  if (name.endsWith("Role")) name.chop(4);
  // A key of just "Role" leaves an empty name with no first character to lower. The unsigned char
  // cast matters because tolower() is undefined for negative values.
  if (!name.isEmpty())
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace

RowListModel::Row::Row(std::initializer_list<std::pair<int, QVariant>> values) {
  for (const auto& [role, value] : values) set(role, value);
}

void RowListModel::Row::set(int role, QVariant value) {
  const qsizetype column = role - kFirstRole;
  Q_ASSERT(column >= 0);
  // Roles may be set in any order: setting kFirstRole + 4 on an empty row makes five columns, the
  // first four invalid.
  if (column >= m_values.size()) m_values.resize(column + 1);
  m_values[column] = std::move(value);
}

// Out of range columns, including negative ones from built-in roles such as Qt::DisplayRole, give
// an invalid QVariant.
QVariant RowListModel::Row::get(int role) const { return m_values.value(role - kFirstRole); }

bool operator==(const RowListModel::Row& a, const RowListModel::Row& b) {
  // Running to the longer row makes a missing trailing value equal to an explicitly invalid one.
  const qsizetype size = std::max(a.m_values.size(), b.m_values.size());
  for (qsizetype column = 0; column < size; ++column) {
    if (a.m_values.value(column) != b.m_values.value(column)) return false;
  }
  return true;
}

RowListModel::RowListModel(QMetaEnum roles, QObject* parent) : QAbstractListModel(parent) {
  for (int i = 0; i < roles.keyCount(); ++i) {
    // The data lives by role number, so the roles must run on from the first without gaps.
    Q_ASSERT(roles.value(i) == kFirstRole + i);
    m_roles << roleName(roles.key(i));
  }
}

int RowListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  return m_rows[index.row()].get(role);
}

QHash<int, QByteArray> RowListModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (int i = 0; i < m_roles.size(); ++i) names.insert(kFirstRole + i, m_roles[i]);
  return names;
}

QVariant RowListModel::value(int row, const QByteArray& role) const {
  const auto column = m_roles.indexOf(role);
  if (row < 0 || row >= m_rows.size() || column < 0) return {};
  return m_rows[row].get(kFirstRole + static_cast<int>(column));
}

void RowListModel::setRows(QList<Row> rows) {
  const qsizetype before = m_rows.size();
  const qsizetype after = rows.size();
  if (after < before) {
    // The range is inclusive: going from 5 rows to 3 removes rows 2 + 1 to 5 - 1, that is 3 and 4.
    beginRemoveRows({}, static_cast<int>(after), static_cast<int>(before - 1));
    m_rows.resize(after);
    endRemoveRows();
  }
  for (qsizetype i = 0; i < std::min(before, after); ++i) {
    if (rows[i] == m_rows[i]) continue;
    QList<int> changed;
    // Collected before the move below, which overwrites the old values and gives away the new
    // ones.
    for (int role = kFirstRole; role < kFirstRole + m_roles.size(); ++role) {
      if (rows[i].get(role) != m_rows[i].get(role)) changed << role;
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
