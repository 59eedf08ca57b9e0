// The window's three title-bar buttons: refresh, export, settings.
#pragma once

#include <QString>

#include "app/kit/store_presenter.h"

namespace brimwell {

// Whether each button is busy or enabled, and its tooltip; the keyboard shortcuts named in
// the tooltips belong to the window's menu. Reads `snapshot`, `loading`,
// `showRefreshProgress`, `exporting` and `canExport` of the store.
class WindowActionsPresenter : public StorePresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool refreshBusy READ refreshBusy NOTIFY changed)
  Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY changed)
  Q_PROPERTY(QString refreshToolTip READ refreshToolTip NOTIFY changed)
  Q_PROPERTY(bool exportBusy READ exportBusy NOTIFY changed)
  Q_PROPERTY(bool exportEnabled READ exportEnabled NOTIFY changed)
  Q_PROPERTY(QString exportToolTip READ exportToolTip NOTIFY changed)

 public:
  explicit WindowActionsPresenter(QObject* parent = nullptr);

  bool refreshBusy() const { return m_state.refreshBusy; }
  bool refreshEnabled() const { return m_state.refreshEnabled; }
  // "Refresh local usage (Ctrl+R)", and on a second line "Updated at 3:05 PM" once there is
  // a snapshot.
  QString refreshToolTip() const { return m_state.refreshToolTip; }
  bool exportBusy() const { return m_state.exportBusy; }
  bool exportEnabled() const { return m_state.exportEnabled; }
  QString exportToolTip() const { return m_state.exportToolTip; }

  Q_INVOKABLE void refresh();
  Q_INVOKABLE void exportUsage();
  Q_INVOKABLE void openSettings();

 signals:
  void changed();

 protected:
  void watch(Store& store) override;
  void update() override;

 private:
  struct State {
    bool refreshBusy = false;
    bool refreshEnabled = true;
    QString refreshToolTip;
    bool exportBusy = false;
    bool exportEnabled = false;
    QString exportToolTip;
    friend bool operator==(const State&, const State&) = default;
  };
  State m_state;
};

}  // namespace brimwell
