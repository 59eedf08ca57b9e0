// How a period's chart is laid out: which buckets carry an x label, what the labels say, and
// the bars' width and corners.
#pragma once

#include <optional>
#include <string>

#include <QPointF>
#include <QRectF>

#include "app/state/period.h"
#include "core/model/instant.h"

namespace brimwell {

// Every k-th bucket, from the first, carries an x label: every 4th hour of a day, every day
// of a week, every 5th day of a month and every 15th of a quarter.
int xLabelStride(Period period);

// A bucket's date: the hour ("3PM") for one day, the weekday ("Tue", without dots,
// capitalised) for a week, otherwise the day ("Jan 5").
std::string bucketLabel(Instant bucket, Period period);

// Half a bar's width, in buckets: 0.29 for a week, 0.355 otherwise.
double barHalfWidth(Period period);

// Radius of a bar's top corners in points: 1 for a quarter (its bars are thin), else 3.
double barCornerRadius(Period period);

// The bucket under `pointer` over a plot area `frame` (both in one coordinate space) divided
// into `count` equal columns: absent outside the frame or outside the columns.
std::optional<int> bucketAt(QPointF pointer, QRectF frame, int count);

}  // namespace brimwell
