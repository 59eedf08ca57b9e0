// Base of the views' small list models: rows of values by role, updated with minimal signals.
#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QVariant>

namespace brimwell {

// A list whose rows a presenter computes as a whole and hands over with setRows(). Roles are
// numbered from Qt::UserRole + 1 in the order of the names given at construction (subclasses
// declare the matching enum). An update reports only the rows whose values changed, so
// delegates stay in place and animate; rows beyond the old count are inserted at the end and
// rows past the new count removed from it, so a longer or shorter list creates or destroys
// only the delegates of those rows. Main thread only.
class RowListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using Row = QVariantList;  // one value per role, in role order

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The value of `role` (its name) in row `row`; invalid when either is unknown.
  QVariant value(int row, const QByteArray& role) const;

 protected:
  explicit RowListModel(QByteArrayList roles, QObject* parent = nullptr);
  void setRows(QList<Row> rows);

 private:
  QByteArrayList m_roles;
  QList<Row> m_rows;
};

}  // namespace brimwell
