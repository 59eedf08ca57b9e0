// The threads of this process, as the kernel lists them.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <thread>

namespace brimwell::testing {

// How many threads this process has now (the entries of /proc/self/task).
inline size_t threadCount() {
  std::error_code error;
  const std::filesystem::directory_iterator tasks("/proc/self/task", error);
  return error ? 0 : static_cast<size_t>(std::distance(tasks, {}));
}

// The thread count once threads that were joined just before have left the list (a joined
// thread may stay listed for a moment after join() returns): two readings 10 ms apart agree.
inline size_t settledThreadCount() {
  size_t count = threadCount();
  for (int i = 0; i < 500; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const size_t again = threadCount();
    if (again == count) break;
    count = again;
  }
  return count;
}

// Whether the thread count comes down to `expected` (or below) within a few seconds.
inline bool threadCountFallsTo(size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (threadCount() > expected) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace brimwell::testing
