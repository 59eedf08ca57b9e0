// The wall clock, read once per call.
#include "core/model/instant.h"

#include <chrono>

namespace brimwell {

Instant Instant::now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return fromUnix(std::chrono::duration<double>(since).count());
}

}  // namespace brimwell
