// Base of the views' small list models: rows of values by role, updated with minimal signals.
#pragma once

#include <initializer_list>
#include <utility>

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QMetaEnum>
#include <QVariant>

namespace brimwell {

// A list whose rows a presenter computes as a whole and hands over with setRows(). A subclass
// declares its roles as a Q_ENUM numbered from Qt::UserRole + 1 and passes it to the
// constructor; each role's name is its key without "Role", starting in lower case
// (AccessibleLabelRole is "accessibleLabel"). An update reports only the rows whose values
// changed, and only their changed roles, so delegates stay in place and animate; rows beyond
// the old count are inserted at the end and rows past the new count removed from it, so a
// longer or shorter list creates or destroys only the delegates of those rows. Main thread
// only.
class RowListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // One row's values, each given by its role: Row{{NameRole, name}, {ValueRole, 3}}. A role
  // that is not given holds an invalid QVariant.
  class Row {
   public:
    Row() = default;
    Row(std::initializer_list<std::pair<int, QVariant>> values);

    void set(int role, QVariant value);
    QVariant get(int role) const;

    friend bool operator==(const Row& a, const Row& b);

   private:
    QVariantList m_values;  // by role, from Qt::UserRole + 1; shorter when the last are unset
  };

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The value of `role` (its name) in row `row`; invalid when either is unknown.
  QVariant value(int row, const QByteArray& role) const;

 protected:
  // `roles`: the subclass's role enum, QMetaEnum::fromType<Role>().
  explicit RowListModel(QMetaEnum roles, QObject* parent = nullptr);
  void setRows(QList<Row> rows);

 private:
  QByteArrayList m_roles;  // the names, by role from Qt::UserRole + 1
  QList<Row> m_rows;
};

}  // namespace brimwell
