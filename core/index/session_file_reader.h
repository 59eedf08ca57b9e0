// The incremental read of one session file: from a stored offset up to the discovered size.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <simdjson.h>

#include "core/index/input.h"
#include "core/readers/file_state.h"

namespace brimwell {

class LineBudget;

// Owns the JSON decoder and the read buffer that one thread reuses for file after file.
// Not thread-safe: give each thread its own.
class SessionFileReader {
 public:
  // With a `budget` (shared with the other readers, outliving this one), a line held whole
  // past kHeldLine waits for room in it, and one longer than all of it is not held but
  // counted malformed.
  explicit SessionFileReader(LineBudget* budget = nullptr) : budget_(budget) {}

  // Bytes asked of the kernel per read, and the blocks a long line is scanned in.
  static constexpr size_t kChunk = 256 << 10;
  // A line is held whole in memory only while it is at most this long, or once the raw-byte
  // filter has passed it: a longer line is scanned in blocks of kChunk first, and one the
  // filter rejects is skipped without ever being held.
  static constexpr size_t kHeldLine = 3 * kChunk;

  // Brings `previous` (or, when absent, a new state for `input`) up to `input.size`: lines
  // are read from the state's offset, filtered on their raw bytes and handed to the reader of
  // the input's provider. Bytes written after discovery are left for the next read, and so is
  // an incomplete last line that does not decode.
  //
  // `previous` is continued only when the byte just before its offset is still a line feed;
  // when it is not, the file was rewritten in place (truncated, then written past its old
  // size), and it is read from its first byte with a new state instead. A file now too short
  // to hold that byte is continued (and yields nothing new). `continued`, when given, tells
  // whether `previous` was continued.
  //
  // A compressed rollout (Input::compressed) is never continued: it is read whole, from its
  // first byte, with a new state. Its last line counts even without a line feed, and a frame
  // that is cut short or damaged counts as one malformed line after the lines before it.
  //
  // Nothing when the file cannot be opened or read, or when memory for it cannot be had (a
  // line that passes the filter is held whole); the caller then keeps its old state.
  std::optional<FileState> read(const Input& input, std::optional<FileState> previous,
                                bool* continued = nullptr);

 private:
  struct LongLine;

  std::optional<FileState> readLines(int fd, const Input& input, FileState state);
  std::optional<FileState> readCompressed(int fd, const Input& input);
  // Hands the complete lines of [begin, end) of the buffer to the reader and consumes them;
  // with `last`, the rest too, as a line without a line feed.
  void takeLines(Provider provider, FileState& state, bool last);
  // Makes [begin, end) of the buffer hold `count` more bytes of the file read at `filePos`;
  // returns the bytes read (0 at the end of the file) or -1 on a read error.
  ssize_t fill(int fd, int64_t filePos, size_t count);
  // Finds the end of a line that starts at `lineStart` and whose first kHeldLine or more
  // bytes are [begin, end) of the buffer, with `filePos` the file position of `end`, and
  // whether the raw filter passes it; no more than a block of the line is held at a time.
  LongLine scanLongLine(int fd, Provider provider, int64_t lineStart, int64_t filePos,
                        int64_t limit);
  // Makes the decoder ready for a line of `length` bytes; throws std::bad_alloc when it
  // cannot have the memory (simdjson would report that as a line that does not decode).
  void reserveDecoder(size_t length);
  // Gives back the buffer and the decoder's tape when one huge line has grown them.
  void release();

  LineBudget* budget_;
  simdjson::dom::parser decoder_;
  std::vector<char> buffer_;  // file bytes followed by simdjson's padding
  size_t begin_ = 0;          // first unconsumed byte in `buffer_`
  size_t end_ = 0;            // one past the last byte read into `buffer_`
};

// The state a file starts from when it is read from its first byte.
FileState freshState(const Input& input);

}  // namespace brimwell
