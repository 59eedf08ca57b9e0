// The options of a period switcher: labels, the selected one, the one tinted under the pointer.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QString>

#include "app/kit/metrics.h"
#include "app/kit/row_list_model.h"

namespace brimwell {

// A segmented capsule of day counts ("Today", "7 days", "30 days", "90 days"). The compact
// form (the quick menu) is 194 points wide, the other (the dashboard) 272. Choosing the
// option that is already selected does nothing; choosing another emits `chosen` once and
// leaves the selection to the caller. Hovering tints an option unless it is the selected one.
class PeriodSwitcherModel : public RowListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QList<int> options READ options WRITE setOptions NOTIFY optionsChanged)
  Q_PROPERTY(int selection READ selection WRITE setSelection NOTIFY selectionChanged)
  Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
  // The day count under the pointer, or 0 for none.
  Q_PROPERTY(int hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
  Q_PROPERTY(double width READ width NOTIFY compactChanged)
  Q_PROPERTY(double optionHeight READ optionHeight NOTIFY compactChanged)
  Q_PROPERTY(double height READ height NOTIFY compactChanged)
  Q_PROPERTY(double inset READ inset CONSTANT)
  // Each option's share of the width inside the 2-point inset, and where the selection
  // capsule stands.
  Q_PROPERTY(double optionWidth READ optionWidth NOTIFY layoutChanged)
  Q_PROPERTY(double selectionX READ selectionX NOTIFY layoutChanged)
  Q_PROPERTY(int fontSize READ fontSize NOTIFY compactChanged)
  Q_PROPERTY(int slideDuration READ slideDuration NOTIFY compactChanged)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY compactChanged)

 public:
  enum Role { DaysRole = Qt::UserRole + 1, LabelRole, SelectedRole, TintedRole };
  Q_ENUM(Role)

  explicit PeriodSwitcherModel(QObject* parent = nullptr);

  QList<int> options() const { return m_options; }
  void setOptions(const QList<int>& options);
  int selection() const { return m_selection; }
  void setSelection(int days);
  bool compact() const { return m_compact; }
  void setCompact(bool compact);
  int hovered() const { return m_hovered; }
  void setHovered(int days);

  int selectedIndex() const { return static_cast<int>(m_options.indexOf(m_selection)); }
  double width() const { return m_compact ? 194 : 272; }
  double optionHeight() const { return m_compact ? 22 : 27; }
  static constexpr double kInset = 2;
  double inset() const { return kInset; }
  double height() const { return optionHeight() + 2 * kInset; }
  double optionWidth() const;
  double selectionX() const { return kInset + selectedIndex() * optionWidth(); }
  int fontSize() const { return m_compact ? Metrics::smallSize() : Metrics::bodySize(); }
  // How long the selection capsule takes to slide to a new option, in milliseconds.
  int slideDuration() const { return m_compact ? 340 : 220; }
  QString accessibleName() const;

  // "Today" for 1, otherwise "N days".
  static QString label(int days);

  // The user picked `days`: emits `chosen(days)` unless it is already the selection.
  Q_INVOKABLE void choose(int days);
  // The pointer left option `days`; clears `hovered` unless it has moved on to another.
  Q_INVOKABLE void leave(int days);

 signals:
  void optionsChanged();
  void selectionChanged();
  void compactChanged();
  void hoveredChanged();
  void layoutChanged();
  void chosen(int days);

 private:
  void rebuild();

  QList<int> m_options;
  int m_selection = 0;
  bool m_compact = false;
  int m_hovered = 0;
};

}  // namespace brimwell
