// Drawing a tinted symbol at the window's pixel density.
#include "app/kit/symbol.h"

#include <QPainter>
#include <QQuickWindow>

#include "app/kit/symbol_table.h"

namespace brimwell {

Symbol::Symbol(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setImplicitSize(16, 16);
}

void Symbol::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  m_icon = symbolIcon(name);
  emit nameChanged();
  update();
}

void Symbol::setColor(const QColor& color) {
  if (color == m_color) return;
  m_color = color;
  emit colorChanged();
  update();
}

void Symbol::paint(QPainter* painter) {
  if (m_icon.isNull() || width() < 1 || height() < 1) return;
  const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  const QSize logical(qRound(width()), qRound(height()));
  // The icon at the pixel size it is shown at, so that an SVG is rendered sharp rather than
  // a small bitmap scaled up; then every opaque pixel takes the colour, keeping its alpha.
  QImage image =
      m_icon.pixmap(logical, ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return;
  {
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), m_color);
  }
  const QSizeF shown = QSizeF(image.size()) / image.devicePixelRatio();
  const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(),
                      shown.height());
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, image);
}

ProviderSymbol::ProviderSymbol(QQuickItem* parent) : Symbol(parent) {
  setName(QStringLiteral("mark.claude"));
}

void ProviderSymbol::setProvider(qml::ProviderEnum::Value provider) {
  if (provider == m_provider) return;
  m_provider = provider;
  setName(provider == qml::ProviderEnum::Codex ? QStringLiteral("mark.codex")
                                               : QStringLiteral("mark.claude"));
  emit providerChanged();
}

}  // namespace brimwell
