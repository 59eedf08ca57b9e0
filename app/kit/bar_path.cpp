// Building bar outlines.
#include "app/kit/bar_path.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace brimwell {
namespace {

// A number with at most three decimals and no trailing zeros: 2, 1.5, 0.125.
QString coordinate(double value) {
  QString text = QString::number(value, 'f', 3);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

}  // namespace

QString svgPathData(const QPainterPath& path) {
  QStringList parts;
  QPointF start;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element element = path.elementAt(i);
    if (element.type == QPainterPath::MoveToElement) start = element;
    // The line back to the start that closing a subpath adds; "Z" says the same.
    const bool last =
        i + 1 == path.elementCount() || path.elementAt(i + 1).type == QPainterPath::MoveToElement;
    if (element.type == QPainterPath::LineToElement && last && QPointF(element) == start) {
      continue;
    }
    const QString point = coordinate(element.x) + QLatin1Char(' ') + coordinate(element.y);
    switch (element.type) {
      case QPainterPath::MoveToElement:
        if (!parts.isEmpty()) parts << QStringLiteral("Z");
        parts << QStringLiteral("M ") + point;
        break;
      case QPainterPath::LineToElement:
        parts << QStringLiteral("L ") + point;
        break;
      case QPainterPath::CurveToElement:
        parts << QStringLiteral("C ") + point;
        break;
      case QPainterPath::CurveToDataElement:
        parts.last() += QLatin1Char(' ') + point;
        break;
    }
  }
  if (!parts.isEmpty()) parts << QStringLiteral("Z");
  return parts.join(QLatin1Char(' '));
}

QString roundedTopBar(const QRectF& bar, double radius) {
  if (bar.isEmpty()) return {};
  const double r = std::clamp(radius, 0.0, std::min(bar.width() / 2, bar.height()));
  QPainterPath path;
  path.moveTo(bar.left(), bar.bottom());
  path.lineTo(bar.left(), bar.top() + r);
  if (r > 0) path.arcTo(QRectF(bar.left(), bar.top(), 2 * r, 2 * r), 180, -90);
  path.lineTo(bar.right() - r, bar.top());
  if (r > 0) path.arcTo(QRectF(bar.right() - 2 * r, bar.top(), 2 * r, 2 * r), 90, -90);
  path.lineTo(bar.right(), bar.bottom());
  path.closeSubpath();
  return svgPathData(path);
}

void addClippedToRoundedFrame(QPainterPath& path, const QRectF& segment, const QRectF& frame,
                              double radius) {
  const double top = std::max(segment.top(), frame.top());
  const double bottom = std::min(segment.bottom(), frame.bottom());
  if (segment.isEmpty() || frame.isEmpty() || bottom <= top) return;
  const double r = std::clamp(radius, 0.0, std::min(frame.width(), frame.height()) / 2);

  // How far the frame's side lies inside its bounding box at height y: 0 along the straight
  // part, following the corner circles within r of the top and the bottom.
  const auto inset = [&](double y) {
    double depth = 0;
    if (y < frame.top() + r) depth = frame.top() + r - y;
    if (y > frame.bottom() - r) depth = y - (frame.bottom() - r);
    return r - std::sqrt(std::max(0.0, r * r - depth * depth));
  };
  // Heights to trace the sides at: the ends, and equal steps of angle around each corner
  // circle (from its centre's height, outwards).
  constexpr int kStepsPerCorner = 8;
  std::vector<double> heights{bottom, top};
  const auto corner = [&](double centre, double direction) {
    for (int i = 0; i < kStepsPerCorner; ++i) {
      const double y = centre + direction * r * std::sin(M_PI / 2 * i / kStepsPerCorner);
      if (y > top && y < bottom) heights.push_back(y);
    }
  };
  corner(frame.bottom() - r, 1);
  corner(frame.top() + r, -1);
  std::sort(heights.begin(), heights.end(), std::greater<>());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());

  path.moveTo(frame.left() + inset(heights.front()), heights.front());
  for (double y : heights) path.lineTo(frame.left() + inset(y), y);
  for (auto y = heights.rbegin(); y != heights.rend(); ++y) {
    path.lineTo(frame.right() - inset(*y), *y);
  }
  path.closeSubpath();
}

}  // namespace brimwell
