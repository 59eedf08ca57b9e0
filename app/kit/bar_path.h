// Outlines of chart bars as SVG path data, for the views' Shape items to fill.
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace brimwell {

// SVG path data ("M 0 0 L 4 0 ... Z") of `path`, numbers with at most three decimals.
QString svgPathData(const QPainterPath& path);

// A bar with its two top corners rounded by `radius` (reduced to fit the bar) and square
// bottom corners; empty data for an empty rectangle.
QString roundedTopBar(const QRectF& bar, double radius);

// The part of `segment` inside `frame`, a rectangle with all four corners rounded by `radius`:
// a segment at the bottom of a full-height frame gets round bottom corners and keeps square
// top corners unless it reaches the top. Added to `path` as a subpath of its own; nothing
// when nothing is inside.
void addClippedToRoundedFrame(QPainterPath& path, const QRectF& segment, const QRectF& frame,
                              double radius);

}  // namespace brimwell
