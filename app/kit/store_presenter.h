// Base of the presenters: view models that turn the store's state into what a view shows.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include "app/state/store.h"

namespace brimwell {

// Replaces `field` with `value` and tells whether that changed it: `if (replace(m_x, x))
// emit xChanged();`.
template <class T>
bool replace(T& field, T value) {
  if (field == value) return false;
  field = std::move(value);
  return true;
}

// A presenter reads one Store, set from QML (`store: Store`) or from C++. Whenever one of the
// store signals it depends on fires, it recomputes its values and notifies only what really
// changed, so a view redraws no more than it must. Without a store it shows the empty state.
// Main thread only.
class StorePresenter : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(brimwell::Store* store READ store WRITE setStore NOTIFY storeChanged)

 public:
  using QObject::QObject;

  Store* store() const { return m_store; }
  void setStore(Store* store);

 signals:
  void storeChanged();

 protected:
  // Connects the store signals this presenter depends on to update().
  virtual void watch(Store& store) = 0;
  // Recomputes everything from the store (which may be absent) and notifies changes.
  virtual void update() = 0;

  // Connects each of the `changed` signals of `store` to update().
  template <class... Signal>
  void updateOn(Store& store, Signal... changed) {
    (connect(&store, changed, this, &StorePresenter::update), ...);
  }

 private:
  QPointer<Store> m_store;
};

}  // namespace brimwell
