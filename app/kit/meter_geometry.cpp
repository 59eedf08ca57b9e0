// Clamping meter fractions.
#include "app/kit/meter_geometry.h"

#include <algorithm>
#include <cmath>

namespace brimwell {

double MeterGeometry::clamped(double value) {
  if (std::isnan(value)) return 0;
  return std::clamp(value, 0.0, 1.0);
}

}  // namespace brimwell
