// Drawing the status item's dotted icon.
#include "app/shell/status_icon.h"

#include <cmath>

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace brimwell {
namespace {

constexpr double kGrid = 18;  // the icon's side in design units
constexpr double kLargeDot = 3;
constexpr double kSmallDot = 1.5;
constexpr double kSmallDotOpacity = 0.48;

// WCAG's relative luminance of an sRGB colour.
double relativeLuminance(const QColor& color) {
  const auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
         0.0722 * linear(color.blueF());
}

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

QColor statusIconColor(PanelIconColor choice, const TrayColors& tray) {
  switch (choice) {
    case PanelIconColor::light:
      return StatusIcon::panelForeground(true);
    case PanelIconColor::dark:
      return StatusIcon::panelForeground(false);
    case PanelIconColor::automatic:
      break;
  }
  if (tray.foreground && tray.foreground->isValid()) return tray.foreground->rgb();
  if (tray.background && tray.background->isValid()) {
    // White stands out more than black below a relative luminance of about 0.18 (the WCAG
    // contrast of both against it is equal there): the middle greys go with white.
    return StatusIcon::panelForeground(relativeLuminance(*tray.background) < 0.179);
  }
  return StatusIcon::panelForeground(true);
}

std::optional<QColor> dominantColor(const QImage& area) {
  const QImage pixels = area.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) ++counts[line[x]];
  }
  std::optional<QColor> most;
  int mostCount = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > mostCount) {
      mostCount = it.value();
      most = QColor(it.key());
    }
  }
  return most;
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
