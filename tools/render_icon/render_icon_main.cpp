// Renders an SVG icon to a square PNG of a given size, so that the build can make the icon
// theme's fixed sizes from the one drawing instead of keeping binary copies of it.
//
//   render_icon <svg> <pixels> <png>
//
// Needs no display and no application object: it only paints into an image.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s <svg> <pixels> <png>\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return usage(argv[0]);
  char* end = nullptr;
  const long requested = std::strtol(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || requested < 1 || requested > 4096) return usage(argv[0]);
  const int pixels = static_cast<int>(requested);

  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "render_icon: %s is not an SVG drawing it can read\n", argv[1]);
    return 1;
  }
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  renderer.render(&painter, QRectF(0, 0, pixels, pixels));
  painter.end();
  // Icon themes expect straight (not premultiplied) alpha in their PNG files.
  if (!image.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "render_icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
