// The options of a period switcher.
#include "app/kit/period_switcher_model.h"

#include "app/state/menu_period.h"

namespace brimwell {

// Turns the day counts, the selection and the hovered option into rows, which rebuild() replaces
// whole when one of the three changes. The setters ignore an unchanged value and signal before the
// rows are replaced. Choosing only emits chosen(), so the selection moves when the caller sets it.
PeriodSwitcherModel::PeriodSwitcherModel(QObject* parent)
    : RowListModel(QMetaEnum::fromType<Role>(), parent) {}

void PeriodSwitcherModel::setOptions(const QList<int>& options) {
  if (options == m_options) return;
  m_options = options;
  emit optionsChanged();
  emit layoutChanged();
  rebuild();
}

void PeriodSwitcherModel::setSelection(int days) {
  if (days == m_selection) return;
  m_selection = days;
  emit selectionChanged();
  emit layoutChanged();
  rebuild();
}

void PeriodSwitcherModel::setCompact(bool compact) {
  if (compact == m_compact) return;
  m_compact = compact;
  emit compactChanged();
  // No rebuild here: the rows hold nothing that depends on the compact form.
  emit layoutChanged();
}

void PeriodSwitcherModel::setHovered(int days) {
  if (days == m_hovered) return;
  m_hovered = days;
  emit hoveredChanged();
  rebuild();
}

double PeriodSwitcherModel::optionWidth() const {
  // Four options in the compact form get (194 − 4) / 4 = 47.5 points each; no options would divide
  // by zero.
  return m_options.isEmpty() ? 0 : (width() - 2 * kInset) / static_cast<double>(m_options.size());
}

QString PeriodSwitcherModel::accessibleName() const {
  return m_compact ? QStringLiteral("Menu bar period") : QStringLiteral("Usage period");
}

QString PeriodSwitcherModel::label(int days) { return QString::fromStdString(periodName(days)); }

void PeriodSwitcherModel::choose(int days) {
  if (days != m_selection) emit chosen(days);
}

void PeriodSwitcherModel::leave(int days) {
  // If the next option was entered before this leave arrives, `hovered` already names that one and
  // must stay.
  if (days == m_hovered) setHovered(0);
}

void PeriodSwitcherModel::rebuild() {
  QList<Row> rows;
  for (int days : m_options) {
    const bool selected = days == m_selection;
    rows << Row{{DaysRole, days},
                {LabelRole, label(days)},
                {SelectedRole, selected},
                {TintedRole, !selected && days == m_hovered}};
  }
  setRows(std::move(rows));
}

}  // namespace brimwell
