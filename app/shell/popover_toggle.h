// Whether a click on the status item opens the popover or closes it.
#pragma once

#include <chrono>
#include <optional>

namespace brimwell {

// Decides what a click on the status item does to the popover.
//
// On X11 a click on the panel while the popover is open arrives in this order: the press
// moves the focus to the panel, so the popover loses focus and hides itself; only then, on
// release, does the host send the activation. Judged by the popover's visibility at that
// moment the click would open the popover it had just closed. So the popover reports when it
// hid because it lost focus, and an activation that arrives within `sameClick` of that is
// taken as the same click: the popover stays closed. Pure; no clock of its own.
class PopoverToggle {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Action { open, close, stayClosed };

  explicit PopoverToggle(std::chrono::milliseconds sameClick = std::chrono::milliseconds(300))
      : m_sameClick(sameClick) {}

  // The popover hid itself at `at` because it lost the focus.
  void hiddenByFocusLoss(Clock::time_point at) { m_hiddenByFocusLoss = at; }

  // The status item was activated at `at` while the popover was `visible`: close a visible
  // popover; keep closed one that the same click just hid; open it otherwise. Each focus
  // loss absorbs at most one activation.
  Action activated(bool visible, Clock::time_point at);

 private:
  std::chrono::milliseconds m_sameClick;
  std::optional<Clock::time_point> m_hiddenByFocusLoss;
};

}  // namespace brimwell
