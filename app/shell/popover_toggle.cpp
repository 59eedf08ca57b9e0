// The click policy of the status item.
#include "app/shell/popover_toggle.h"

namespace brimwell {

PopoverToggle::Action PopoverToggle::activated(bool visible, Clock::time_point at) {
  const auto hidden = m_hiddenByFocusLoss;
  m_hiddenByFocusLoss.reset();
  if (visible) return Action::close;
  if (hidden && at >= *hidden && at - *hidden <= m_sameClick) return Action::stayClosed;
  return Action::open;
}

}  // namespace brimwell
