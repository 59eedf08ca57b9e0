// Attaching a presenter to its store.
#include "app/kit/store_presenter.h"

namespace brimwell {

void StorePresenter::setStore(Store* store) {
  if (store == m_store) return;
  if (m_store) disconnect(m_store, nullptr, this, nullptr);
  m_store = store;
  if (m_store) {
    watch(*m_store);
    // A store destroyed before its presenter leaves it showing the empty state.
    connect(m_store, &QObject::destroyed, this, &StorePresenter::update);
  }
  emit storeChanged();
  m_stale = false;
  update();
}

void StorePresenter::setShown(bool shown) {
  if (!replace(m_shown, shown)) return;
  emit shownChanged();
  if (m_shown && m_stale) {
    m_stale = false;
    update();
  }
}

void StorePresenter::storeChangedSomething() {
  if (!m_shown) {
    m_stale = true;
    return;
  }
  update();
}

}  // namespace brimwell
