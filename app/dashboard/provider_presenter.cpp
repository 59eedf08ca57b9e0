// Choosing the provider a limits presenter describes.
#include "app/dashboard/provider_presenter.h"

namespace brimwell {

QString ProviderPresenter::name() const {
  const std::string_view name = displayName(m_provider);
  // Passes the size along because a string_view need not end in a null character.
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void ProviderPresenter::setProvider(Provider provider) {
  if (provider == m_provider) return;
  m_provider = provider;
  emit providerChanged();
  // No store signal follows a change of provider, so the texts are recomputed here, after
  // m_provider holds the new value.
  update();
}

void ProviderPresenter::setQmlProvider(qml::ProviderEnum::Value provider) {
  // A value that maps to no provider leaves the current one.
  if (const auto chosen = qml::fromQml(provider)) setProvider(*chosen);
}

void ProviderPresenter::watch(Store& store) {
  updateOn(store, &Store::snapshotChanged, &Store::nowChanged, &Store::usedChanged);
}

}  // namespace brimwell
