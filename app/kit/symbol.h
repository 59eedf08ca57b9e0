// A symbol of the views (refresh arrow, chevron, provider mark) drawn in one colour.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QIcon>
#include <QQuickPaintedItem>

#include "app/state/store_enums.h"

namespace brimwell {

// Draws the icon of `name` (see symbol_table.h) scaled to fit the item, tinted with `color`
// so that it follows the palette in light and dark. Hidden from accessibility: a symbol
// always stands beside a text or on a button that carries the label.
class Symbol : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit Symbol(QQuickItem* parent = nullptr);

  QString name() const { return m_name; }
  void setName(const QString& name);
  QColor color() const { return m_color; }
  void setColor(const QColor& color);

  void paint(QPainter* painter) override;

 signals:
  void nameChanged();
  void colorChanged();

 private:
  QString m_name;
  QColor m_color = Qt::black;
  QIcon m_icon;
};

// The mark of `provider` (our own drawings of a sun for Claude Code and a terminal prompt for
// Codex); `Mark` frames and colours it.
class ProviderSymbol : public Symbol {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(brimwell::qml::ProviderEnum::Value provider READ provider WRITE setProvider NOTIFY
                 providerChanged)

 public:
  explicit ProviderSymbol(QQuickItem* parent = nullptr);

  qml::ProviderEnum::Value provider() const { return m_provider; }
  void setProvider(qml::ProviderEnum::Value provider);

 signals:
  void providerChanged();

 private:
  qml::ProviderEnum::Value m_provider = qml::ProviderEnum::Claude;
};

}  // namespace brimwell
