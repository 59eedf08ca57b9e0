// The application's icon: found, and drawn as the rounded square of dots at any size.
#include "app/shell/application_icon.h"

#include <QImage>

#include <gtest/gtest.h>

namespace brimwell {
namespace {

TEST(ApplicationIconTest, IsFoundAndDrawnAsTheRoundedSquareAtEverySize) {
  const QIcon icon = applicationIcon();
  ASSERT_FALSE(icon.isNull());
  for (int pixels : {16, 48, 256}) {
    SCOPED_TRACE(pixels);
    const QImage image = icon.pixmap(pixels, pixels).toImage();
    ASSERT_EQ(image.size(), QSize(pixels, pixels));
    // Rounded corners stay clear; the middle of the square is opaque.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(pixels - 1, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(pixels / 2, pixels / 2)), 255);
  }
}

}  // namespace
}  // namespace brimwell
