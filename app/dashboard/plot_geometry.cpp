// Chart layout by period.
#include "app/dashboard/plot_geometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/state/date_text.h"

namespace brimwell {
namespace {

// Upper-cases the first letter of every word and lower-cases the rest.
std::string capitalised(std::string text) {
  bool wordStart = true;
  for (char& c : text) {
    // The character functions need a value in the unsigned char range, and a plain char may be
    // negative for non-ASCII bytes.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte)) {
      c = static_cast<char>(wordStart ? std::toupper(byte) : std::tolower(byte));
      wordStart = false;
    } else {
      // Only white space opens a new word: "a-b" becomes "A-b".
      wordStart = std::isspace(byte) != 0;
    }
  }
  return text;
}

}  // namespace

int xLabelStride(Period period) {
  switch (period) {
    case Period::today:
      return 4;
    case Period::week:
      return 1;
    case Period::month:
      return 5;
    case Period::quarter:
      break;
  }
  // Must stay above 0, because publishLabels() advances its loop by the stride.
  return 15;
}

std::string bucketLabel(Instant bucket, Period period) {
  if (period == Period::today) return formatted(bucket, "ha");
  if (period == Period::week) {
    std::string weekday = formatted(bucket, "EEE");
    weekday.erase(std::remove(weekday.begin(), weekday.end(), '.'), weekday.end());
    return capitalised(std::move(weekday));
  }
  return formatted(bucket, "MMM d");
}

double barHalfWidth(Period period) { return period == Period::week ? 0.29 : 0.355; }

double barCornerRadius(Period period) { return period == Period::quarter ? 1 : 3; }

std::optional<int> bucketAt(QPointF pointer, QRectF frame, int count) {
  // A frame narrower than 1 divides by 1, which avoids a division by zero. At x = 55 in a frame
  // from 0 to 70 with 7 columns, the column is 5.5 and the bucket 5.
  const double column =
      (pointer.x() - frame.left()) / std::max(frame.width(), 1.0) * static_cast<double>(count);
  const double index = std::floor(column);
  const bool inside = pointer.x() >= frame.left() && pointer.x() < frame.right() &&
                      pointer.y() >= frame.top() && pointer.y() < frame.bottom();
  // The negated test also turns away NaN, for which comparisons are false. The upper test covers a
  // count of 0, where the index is 0 and no bucket exists.
  if (!inside || !(index >= 0) || index >= count) return std::nullopt;
  return static_cast<int>(index);
}

}  // namespace brimwell
