// Base of the presenters that describe one provider's subscription limits.
#pragma once

#include <QString>

#include "app/kit/store_presenter.h"
#include "app/state/store_enums.h"

namespace brimwell {

// A store presenter for one provider (Claude Code unless set), with the provider's name.
class ProviderPresenter : public StorePresenter {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(brimwell::qml::ProviderEnum::Value provider READ qmlProvider WRITE setQmlProvider
                 NOTIFY providerChanged)
  Q_PROPERTY(QString name READ name NOTIFY providerChanged)

 public:
  using StorePresenter::StorePresenter;

  Provider provider() const { return m_provider; }
  void setProvider(Provider provider);
  QString name() const;

 signals:
  void providerChanged();

 protected:
  void watch(Store& store) override;

 private:
  qml::ProviderEnum::Value qmlProvider() const { return qml::toQml(m_provider); }
  void setQmlProvider(qml::ProviderEnum::Value provider);

  Provider m_provider = Provider::claude;
};

}  // namespace brimwell
