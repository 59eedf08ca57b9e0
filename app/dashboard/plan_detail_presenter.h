// The popover of a limits card: every active window with its pace, and where the data is from.
#pragma once

#include <QString>

#include "app/dashboard/provider_presenter.h"
#include "app/kit/row_list_model.h"

namespace brimwell {

// The active windows of a plan, in the plan's order: label, used share (always as used,
// whatever the preference), the meter's fill and pace marker, the reset countdown and date.
class ActiveWindowsModel : public RowListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    LabelRole = Qt::UserRole + 1,
    UsedRole,       // "37.4% used"
    FractionRole,   // used ÷ 100
    MarkerRole,     // how much of the window has passed, 0...1
    ResetsInRole,   // "Resets in 3h 20m"
    ResetDateRole,  // "Jan 5 at 3:05 PM"
  };
  Q_ENUM(Role)

  explicit ActiveWindowsModel(QObject* parent = nullptr)
      : RowListModel(QMetaEnum::fromType<Role>(), parent) {}
  using RowListModel::setRows;
};

// Reads the provider's plan at the store's `now`; shows "No current limits available." when
// no window is current, the pace sentence when one is, "Last reported by …" with the
// observation time when there is a plan, and the update hint when nothing is current or the
// data is stale.
class PlanDetailPresenter : public ProviderPresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString planName READ planName NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
  Q_PROPERTY(QString source READ source NOTIFY changed)
  Q_PROPERTY(bool hintShown READ hintShown NOTIFY changed)
  Q_PROPERTY(QString hint READ hint NOTIFY providerChanged)
  Q_PROPERTY(brimwell::ActiveWindowsModel* windows READ windows CONSTANT)

 public:
  explicit PlanDetailPresenter(QObject* parent = nullptr);

  // The plan's name; empty without a plan or a name.
  QString planName() const { return m_state.planName; }
  // No window is current: "No current limits available." instead of the list and the pace
  // sentence.
  bool empty() const { return m_state.empty; }
  bool hasPlan() const { return m_state.hasPlan; }
  // "Last reported by Codex", a line break, "Jan 5 at 3:05 PM".
  QString source() const { return m_state.source; }
  bool hintShown() const { return m_state.hintShown; }
  QString hint() const;
  ActiveWindowsModel* windows() { return &m_windows; }

 signals:
  void changed();

 protected:
  void update() override;

 private:
  struct State {
    QString planName;
    bool empty = true;
    bool hasPlan = false;
    QString source;
    bool hintShown = true;
    friend bool operator==(const State&, const State&) = default;
  };
  State m_state;
  ActiveWindowsModel m_windows;
};

}  // namespace brimwell
