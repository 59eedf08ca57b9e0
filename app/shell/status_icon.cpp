// Drawing the status item's dotted icon.
#include "app/shell/status_icon.h"

#include <QPainter>
#include <QPixmap>

namespace brimwell {
namespace {

constexpr double kGrid = 18;  // the icon's side in design units
constexpr double kLargeDot = 3;
constexpr double kSmallDot = 1.5;
constexpr double kSmallDotOpacity = 0.48;

}  // namespace

QImage menuIcon(int pixels, const QColor& foreground) {
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(pixels / kGrid, pixels / kGrid);
  painter.setPen(Qt::NoPen);
  painter.setBrush(foreground);
  for (int column = 1; column <= 5; ++column) {
    for (int row = 1; row <= 5; ++row) {
      const double x = 3.0 * column;
      const double y = 3.0 * row;  // measured upwards from the bottom edge
      const bool diagonal = column == row;
      const double d = diagonal ? kLargeDot : kSmallDot;
      painter.setOpacity(diagonal ? 1.0 : kSmallDotOpacity);
      // The painter's y axis points down, so a dot y units above the bottom edge sits at
      // kGrid - y.
      painter.drawEllipse(QRectF(x - d / 2, kGrid - y - d / 2, d, d));
    }
  }
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

StatusIcon::StatusIcon(const QColor& foreground) : m_foreground(foreground) {
  for (int pixels : kStatusIconSizes) m_images << menuIcon(pixels, foreground);
}

QColor StatusIcon::panelForeground(bool darkPanel) {
  return darkPanel ? QColor(Qt::white) : QColor(Qt::black);
}

QIcon StatusIcon::icon() const {
  QIcon icon;
  for (const QImage& image : m_images) icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}

}  // namespace brimwell
