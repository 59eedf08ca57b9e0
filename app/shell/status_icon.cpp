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

QByteArray symbolicSvg(const QColor& foreground) {
  QByteArray svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"18\" height=\"18\" "
      "viewBox=\"0 0 18 18\">\n"
      "<style id=\"current-color-scheme\" type=\"text/css\">.ColorScheme-Text { color:" +
      foreground.name().toLatin1() +
      "; }</style>\n"
      "<g class=\"ColorScheme-Text\" fill=\"currentColor\" style=\"fill:currentColor\">\n";
  for (int column = 1; column <= 5; ++column) {
    for (int row = 1; row <= 5; ++row) {
      const bool diagonal = column == row;
      // y measured upwards from the bottom edge, as in menuIcon().
      svg +=
          QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\"%4/>\n")
              .arg(3 * column)
              .arg(kGrid - 3 * row)
              .arg((diagonal ? kLargeDot : kSmallDot) / 2)
              .arg(diagonal ? QString() : QStringLiteral(" opacity=\"%1\"").arg(kSmallDotOpacity))
              .toLatin1();
    }
  }
  return svg + "</g>\n</svg>\n";
}

PanelIconColor panelIconColor(const QString& setting) {
  if (setting == QLatin1String("light")) return PanelIconColor::light;
  if (setting == QLatin1String("dark")) return PanelIconColor::dark;
  return PanelIconColor::automatic;
}

QColor statusIconColor(PanelIconColor choice, std::optional<QColor> trayForeground) {
  switch (choice) {
    case PanelIconColor::light:
      return StatusIcon::panelForeground(true);
    case PanelIconColor::dark:
      return StatusIcon::panelForeground(false);
    case PanelIconColor::automatic:
      break;
  }
  if (trayForeground && trayForeground->isValid()) return trayForeground->rgb();
  return StatusIcon::panelForeground(true);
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
