// The dotted icon's geometry: the rising diagonal opaque, the other dots faint, gaps empty.
#include "app/shell/status_icon.h"

#include <cmath>

#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace brimwell {
namespace {

// The pixel whose centre is nearest to the design point (x, y), y measured upwards from the
// bottom edge of the 18-unit square.
QPoint pixelAt(int pixels, double x, double y) {
  const double scale = pixels / 18.0;
  // The epsilon keeps a point exactly on a pixel edge in the pixel after it.
  return QPoint(int(std::floor(x * scale + 1e-9)), int(std::floor((18 - y) * scale + 1e-9)));
}

int alphaAt(const QImage& image, double x, double y) {
  return qAlpha(image.pixel(pixelAt(image.width(), x, y)));
}

TEST(StatusIconTest, DrawsTheRisingDiagonalOpaqueAndTheOtherDotsAtFortyEightPercent) {
  const QImage icon = menuIcon(48, Qt::black);
  ASSERT_EQ(icon.size(), QSize(48, 48));
  ASSERT_EQ(icon.format(), QImage::Format_ARGB32);
  for (int column = 1; column <= 5; ++column) {
    for (int row = 1; row <= 5; ++row) {
      SCOPED_TRACE(testing::Message() << "dot " << column << "," << row);
      const int alpha = alphaAt(icon, 3.0 * column, 3.0 * row);
      if (column == row) {
        EXPECT_EQ(alpha, 255);
      } else {
        EXPECT_NEAR(alpha, 0.48 * 255, 3);
      }
    }
  }
  // Bottom left and top right are on the diagonal; top left and bottom right are not.
  EXPECT_EQ(qAlpha(icon.pixel(7, 39)), 255);
  EXPECT_EQ(qAlpha(icon.pixel(39, 7)), 255);
  EXPECT_LT(qAlpha(icon.pixel(7, 7)), 130);
  EXPECT_LT(qAlpha(icon.pixel(39, 39)), 130);
}

TEST(StatusIconTest, LeavesCornersAndGapsTransparentAndSizesTheDots) {
  const QImage icon = menuIcon(48, Qt::black);
  for (QPoint corner : {QPoint(0, 0), QPoint(47, 0), QPoint(0, 47), QPoint(47, 47)}) {
    EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
  }
  EXPECT_EQ(alphaAt(icon, 4.5, 4.5), 0) << "between the dots";
  EXPECT_EQ(alphaAt(icon, 10.5, 10.5), 0);
  // Across the row through the middle (y = 9 units, pixel row 24 at 48 px): the large dot at
  // x = 9 is 3 units (8 px) wide, the small one at x = 12 is 1.5 units (4 px).
  const auto widthAround = [&](int from, int to, int threshold) {
    int count = 0;
    for (int x = from; x <= to; ++x) count += qAlpha(icon.pixel(x, 24)) > threshold;
    return count;
  };
  EXPECT_NEAR(widthAround(17, 29, 127), 8, 1);
  EXPECT_NEAR(widthAround(29, 35, 61), 4, 1);
}

TEST(StatusIconTest, DrawsEverySizeInTheGivenColour) {
  const StatusIcon icon(QColor(0x12, 0x34, 0x56));
  ASSERT_EQ(icon.images().size(), qsizetype(kStatusIconSizes.size()));
  for (size_t i = 0; i < kStatusIconSizes.size(); ++i) {
    const QImage& image = icon.images()[qsizetype(i)];
    const int pixels = kStatusIconSizes[i];
    SCOPED_TRACE(pixels);
    EXPECT_EQ(image.size(), QSize(pixels, pixels));
    const QRgb centre = image.pixel(pixelAt(pixels, 9, 9));
    EXPECT_GE(qAlpha(centre), 230) << "the middle dot";
    EXPECT_EQ(QColor(centre).rgb(), QColor(0x12, 0x34, 0x56).rgb());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  }
  EXPECT_FALSE(icon.icon().isNull());
  EXPECT_EQ(StatusIcon::panelForeground(true), QColor(Qt::white));
  EXPECT_EQ(StatusIcon::panelForeground(false), QColor(Qt::black));
}

TEST(StatusIconTest, SymbolicSvgDrawsTheSameDotsInItsColourForEveryKindOfHost) {
  const QByteArray svg = symbolicSvg(QColor(0xf2, 0xf2, 0xf2));
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  QImage drawn(48, 48, QImage::Format_ARGB32);
  drawn.fill(Qt::transparent);
  QPainter painter(&drawn);
  renderer.render(&painter);
  painter.end();
  const QImage expected = menuIcon(48, QColor(0xf2, 0xf2, 0xf2));
  for (int column = 1; column <= 5; ++column) {
    for (int row = 1; row <= 5; ++row) {
      SCOPED_TRACE(testing::Message() << "dot " << column << "," << row);
      const QPoint pixel = pixelAt(48, 3.0 * column, 3.0 * row);
      EXPECT_NEAR(qAlpha(drawn.pixel(pixel)), qAlpha(expected.pixel(pixel)), 3);
      // The colour, up to the rounding of painting with partial opacity.
      EXPECT_NEAR(qRed(drawn.pixel(pixel)), 0xf2, 3);
      EXPECT_NEAR(qBlue(drawn.pixel(pixel)), 0xf2, 3);
    }
  }
  EXPECT_EQ(qAlpha(drawn.pixel(pixelAt(48, 4.5, 4.5))), 0);
  // GTK hosts recolour circles; Plasma sets the colour of this class.
  EXPECT_EQ(svg.count("<circle"), 25);
  EXPECT_TRUE(svg.contains("class=\"ColorScheme-Text\""));
  EXPECT_TRUE(svg.contains("fill:currentColor"));
}

TEST(StatusIconTest, ColourFollowsTheUsersChoiceThenTheTraysColoursThenLight) {
  struct Case {
    const char* name;
    const char* setting;
    TrayColors tray;
    QColor expected;
  };
  const QColor trayGrey(0x33, 0x33, 0x33);
  const Case cases[] = {
      {"dark default panels", "", {}, Qt::white},
      {"a tray that tells its foreground", "", {trayGrey, QColor(Qt::white)}, trayGrey},
      {"a tray colour that could not be read", "", {QColor(), std::nullopt}, Qt::white},
      {"trayer's light grey", "", {std::nullopt, QColor(0xdc, 0xda, 0xd5)}, Qt::black},
      {"Xfce's dark panel", "", {std::nullopt, QColor(0x35, 0x35, 0x35)}, Qt::white},
      {"waybar's tray blue: black by a little",
       "",
       {std::nullopt, QColor(0x29, 0x80, 0xb9)},
       Qt::black},
      {"a mid grey just darker than the turn",
       "",
       {std::nullopt, QColor(0x75, 0x75, 0x75)},
       Qt::white},
      {"a mid grey just lighter than the turn",
       "",
       {std::nullopt, QColor(0x77, 0x77, 0x77)},
       Qt::black},
      {"the user's dark on a dark tray", "dark", {std::nullopt, QColor(Qt::black)}, Qt::black},
      {"the user's dark over the tray's foreground", "dark", {QColor(Qt::white), {}}, Qt::black},
      {"the user's light on a light tray", "light", {trayGrey, QColor(Qt::white)}, Qt::white},
      {"an unknown setting: automatic", "purple", {std::nullopt, QColor(Qt::white)}, Qt::black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(statusIconColor(panelIconColor(QString::fromLatin1(c.setting)), c.tray), c.expected);
  }
}

TEST(StatusIconTest, TheTraysBackgroundIsWhatTheGapsBetweenTheDotsShow) {
  // The icon drawn as a tray shows it: our dots, in either colour, over the tray's colour.
  for (const QColor dots : {QColor(Qt::white), QColor(Qt::black)}) {
    for (const int pixels : kStatusIconSizes) {
      QImage shown(pixels, pixels, QImage::Format_RGB32);
      shown.fill(QColor(0xdc, 0xda, 0xd5));
      QPainter painter(&shown);
      painter.drawImage(0, 0, menuIcon(pixels, dots));
      painter.end();
      EXPECT_EQ(dominantColor(shown), QColor(0xdc, 0xda, 0xd5)) << pixels;
    }
  }
  EXPECT_EQ(dominantColor(QImage()), std::nullopt);
}

}  // namespace
}  // namespace brimwell
