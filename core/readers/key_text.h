// Builds the texts whose digest identifies an event, on the stack for the usual short ones.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/model/digest.h"

namespace brimwell {

// Key texts are built once per usage line; they are short (ids, a timestamp, a few numbers),
// so they live in a fixed buffer and only an unusually long id spills to the heap.
class KeyText {
 public:
  KeyText& operator<<(std::string_view part) {
    if (part.empty()) return *this;  // its data may be null, which memcpy must not see
    if (spill_.empty() && size_ + part.size() <= buffer_.size()) {
      std::memcpy(buffer_.data() + size_, part.data(), part.size());
      size_ += part.size();
    } else {
      if (spill_.empty()) spill_.assign(buffer_.data(), size_);
      spill_.append(part);
    }
    return *this;
  }

  // Decimal, with a leading "-" only when negative.
  template <class Integer>
  requires std::is_integral_v<Integer> KeyText& operator<<(Integer number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, static_cast<size_t>(end - digits));
  }

  std::string_view text() const {
    return spill_.empty() ? std::string_view(buffer_.data(), size_) : std::string_view(spill_);
  }
  uint64_t digest() const { return brimwell::digest(text()); }

 private:
  std::array<char, 240> buffer_;
  size_t size_ = 0;
  std::string spill_;
};

}  // namespace brimwell
