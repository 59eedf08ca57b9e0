// The compare-assign step of every notifying setter.
#pragma once

#include <utility>

namespace brimwell {

// Replaces `field` with `value` and tells whether that changed it: `if (replace(m_x, x))
// emit xChanged();`.
template <class T>
bool replace(T& field, T value) {
  if (field == value) return false;
  field = std::move(value);
  return true;
}

}  // namespace brimwell
