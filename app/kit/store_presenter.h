// Base of the presenters: view models that turn the store's state into what a view shows.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include "app/state/replace.h"
#include "app/state/store.h"

namespace brimwell {

// A presenter reads one Store, set from QML (`store: Store`) or from C++. Whenever one of the
// store signals it depends on fires, it recomputes its values and notifies only what really
// changed, so a view redraws no more than it must. Without a store it shows the empty state.
// Main thread only.
class StorePresenter : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(brimwell::Store* store READ store WRITE setStore NOTIFY storeChanged)
  // Whether its view is on screen (true unless the view says otherwise). While it is not,
  // the store's changes only mark it stale, and it catches up once shown: a window closed in
  // the tray all day recomputes nothing for each response or minute.
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

 public:
  using QObject::QObject;

  Store* store() const { return m_store; }
  void setStore(Store* store);
  bool shown() const { return m_shown; }
  void setShown(bool shown);

 signals:
  void storeChanged();
  void shownChanged();

 protected:
  // Connects the store signals this presenter depends on to update().
  virtual void watch(Store& store) = 0;
  // Recomputes everything from the store (which may be absent) and notifies changes.
  virtual void update() = 0;

  // Connects each of the `changed` signals of `store` to update().
  template <class... Signal>
  void updateOn(Store& store, Signal... changed) {
    (connect(&store, changed, this, &StorePresenter::storeChangedSomething), ...);
  }

 private:
  void storeChangedSomething();

  QPointer<Store> m_store;
  bool m_shown = true;
  bool m_stale = false;  // the store changed while not shown
};

}  // namespace brimwell
