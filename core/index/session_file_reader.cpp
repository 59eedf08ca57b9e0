// Line splitting, raw-byte filtering and dispatch to the two log readers.
#include "core/index/session_file_reader.h"

#include <unistd.h>

#include <cstring>
#include <string_view>

#include "core/index/byte_search.h"
#include "core/index/regular_file.h"
#include "core/readers/claude_reader.h"
#include "core/readers/codex_reader.h"

namespace brimwell {
namespace {

constexpr size_t kChunk = 256 << 10;          // bytes asked of the kernel per read
constexpr size_t kKeepCapacity = 4 * kChunk;  // a buffer grown past this is given back
constexpr size_t kPadding = simdjson::SIMDJSON_PADDING;

// Only lines that can carry what a reader looks for are decoded at all.
bool mayCarryUsage(Provider provider, std::string_view line) {
  if (provider == Provider::claude) {
    return containsBytes(line, "\"usage\"") && containsBytes(line, "\"assistant\"");
  }
  return containsAny<3>(line, {"\"token_count\"", "\"turn_context\"", "\"session_meta\""});
}

}  // namespace

FileState freshState(const Input& input) {
  FileState state;
  state.session = input.id;
  return state;
}

ssize_t SessionFileReader::fill(int fd, int64_t filePos, size_t count) {
  // Move the unconsumed tail to the front, then make room for `count` bytes and the padding.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() < end_ + count + kPadding) buffer_.resize(end_ + count + kPadding);
  ssize_t n;
  do {
    n = pread(fd, buffer_.data() + end_, count, filePos);
  } while (n < 0 && errno == EINTR);
  if (n > 0) end_ += static_cast<size_t>(n);
  return n;
}

std::optional<FileState> SessionFileReader::read(const Input& input,
                                                 std::optional<FileState> previous) {
  FileState state = previous ? std::move(*previous) : freshState(input);
  const FileDescriptor fd = openRegularFile(input.url);
  if (!fd.valid()) return std::nullopt;

  EventPositions index;
  if (input.provider == Provider::claude) {
    index.reserve(state.events.size() + 64);
    for (size_t i = 0; i < state.events.size(); ++i) index[state.events[i].key] = i;
  }

  const int64_t limit = input.size;
  begin_ = end_ = 0;
  int64_t filePos = state.offset;  // file position of buffer_[end_]
  bool atEnd = false;              // the file ended before `limit`
  bool failed = false;

  while (state.offset < limit) {
    const char* start = buffer_.data() + begin_;
    const size_t available = end_ - begin_;
    const char* newline =
        available ? static_cast<const char*>(std::memchr(start, '\n', available)) : nullptr;

    if (newline == nullptr && !atEnd && filePos < limit) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(limit - filePos, kChunk));
      const ssize_t n = fill(fd.get(), filePos, std::max(want, available));
      if (n < 0) {
        failed = true;
        break;
      }
      if (n == 0) atEnd = true;
      filePos += n;
      continue;
    }

    size_t length;
    bool complete;
    if (newline != nullptr) {
      length = static_cast<size_t>(newline - start) + 1;
      complete = true;
    } else {
      // No line feed before `limit` (or before the end of the file). When the file goes on
      // past `limit`, this line was still being written at discovery: leave it for later.
      if (available == 0) break;
      if (!atEnd) {
        char probe;
        ssize_t n;
        do {
          n = pread(fd.get(), &probe, 1, limit);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
          failed = true;
          break;
        }
        if (n > 0) break;
      }
      length = available;
      complete = false;
    }
    if (state.offset + static_cast<int64_t>(length) > limit) break;

    const std::string_view line(start, length);
    if (mayCarryUsage(input.provider, line)) {
      const bool decoded = input.provider == Provider::claude
                               ? processClaude(state, line, decoder_, state.offset, index)
                               : processCodex(state, line, decoder_, state.offset);
      if (!decoded) {
        if (!complete) break;
        ++state.malformed;
      }
    } else if (!complete) {
      break;
    }
    state.offset += static_cast<int64_t>(length);
    begin_ += length;
  }

  // One huge line must not pin its memory for good: neither the buffer that held it nor the
  // decoder's tape, which is many times the size of the largest line it parsed.
  if (buffer_.capacity() > kKeepCapacity) buffer_ = std::vector<char>();
  if (decoder_.capacity() > kKeepCapacity) decoder_ = simdjson::dom::parser();
  if (failed) return std::nullopt;
  state.size = input.size;
  state.modified = input.modified;
  return state;
}

}  // namespace brimwell
