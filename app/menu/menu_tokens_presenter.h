// The quick menu's headline: the period's token count and one chip per provider.
#pragma once

#include <QString>

#include "app/kit/row_list_model.h"
#include "app/kit/store_presenter.h"

namespace brimwell {

// One chip per provider, Claude Code first: its name, its share of the period's tokens and
// the texts a screen reader and a tooltip give for it.
class ProviderChipsModel : public RowListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    ProviderRole = Qt::UserRole + 1,
    NameRole,
    AmountRole,
    AccessibleLabelRole,
    ToolTipRole
  };
  Q_ENUM(Role)

  explicit ProviderChipsModel(QObject* parent = nullptr)
      : RowListModel(QMetaEnum::fromType<Role>(), parent) {}
  using RowListModel::setRows;
};

// The token count of the menu period in compact form ("12.3K"), its spoken form ("12,345
// tokens in the last 7 days", also the tooltip) and the provider chips.
class MenuTokensPresenter : public StorePresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString amount READ amount NOTIFY amountChanged)
  Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY accessibleLabelChanged)
  Q_PROPERTY(brimwell::ProviderChipsModel* chips READ chips CONSTANT)

 public:
  explicit MenuTokensPresenter(QObject* parent = nullptr);

  QString amount() const { return m_amount; }
  QString accessibleLabel() const { return m_accessibleLabel; }
  ProviderChipsModel* chips() { return &m_chips; }

 signals:
  void amountChanged();
  void accessibleLabelChanged();

 protected:
  void watch(Store& store) override;
  void update() override;

 private:
  QString m_amount;
  QString m_accessibleLabel;
  ProviderChipsModel m_chips;
};

}  // namespace brimwell
