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
    if (spill_.empty() && part.size() <= buffer_.size() - size_) [[likely]] {
      std::memcpy(buffer_.data() + size_, part.data(), part.size());
      size_ += part.size();
    } else {
      spill(part);
    }
    return *this;
  }

  // Decimal, with a leading "-" only when negative. Written straight into the buffer when it
  // has room for any number of the type.
  template <class Integer>
  requires std::is_integral_v<Integer> KeyText& operator<<(Integer number) {
    constexpr size_t kMaxDigits = 24;
    if (spill_.empty() && buffer_.size() - size_ >= kMaxDigits) [[likely]] {
      char* const start = buffer_.data() + size_;
      size_ = static_cast<size_t>(std::to_chars(start, start + kMaxDigits, number).ptr -
                                  buffer_.data());
      return *this;
    }
    char digits[kMaxDigits];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, static_cast<size_t>(end - digits));
  }

  std::string_view text() const {
    return spill_.empty() ? std::string_view(buffer_.data(), size_) : std::string_view(spill_);
  }
  uint64_t digest() const { return brimwell::digest(text()); }

 private:
  // Kept apart so that the usual path above stays small enough to be inlined, and the
  // separators, whose length is known there, are written without a call.
  [[gnu::cold, gnu::noinline]] void spill(std::string_view part) {
    if (spill_.empty()) spill_.assign(buffer_.data(), size_);
    spill_.append(part);
  }

  std::array<char, 240> buffer_;
  size_t size_ = 0;
  std::string spill_;
};

}  // namespace brimwell
