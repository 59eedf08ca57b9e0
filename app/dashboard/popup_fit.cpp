// Placing a popover inside its window.
#include "app/dashboard/popup_fit.h"

#include <algorithm>

namespace brimwell {

QPointF fitPopup(const QRectF& anchor, const QSizeF& size, const QSizeF& window, double offsetX,
                 double gap, double margin) {
  const double lowest = window.height() - margin - size.height();
  const double below = anchor.bottom() + gap;
  const double above = anchor.top() - gap - size.height();
  double top = below;
  if (below > lowest) {
    // No room below: above when it fits there, else as low as the window lets it stand (over
    // the button), and from the top edge when it is taller than the window.
    top = above >= margin ? above : std::max(lowest, margin);
  }
  const double rightmost = window.width() - margin - size.width();
  const double left = std::max(std::min(anchor.left() + offsetX, rightmost), margin);
  return {left - anchor.left(), top - anchor.top()};
}

}  // namespace brimwell
