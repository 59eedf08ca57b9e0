// The incremental read of one session file: from a stored offset up to the discovered size.
#pragma once

#include <optional>
#include <vector>

#include <simdjson.h>

#include "core/index/input.h"
#include "core/readers/file_state.h"

namespace brimwell {

// Owns the JSON decoder and the read buffer that one thread reuses for file after file.
// Not thread-safe: give each thread its own.
class SessionFileReader {
 public:
  // Brings `previous` (or, when absent, a new state for `input`) up to `input.size`: lines
  // are read from the state's offset, filtered on their raw bytes and handed to the reader of
  // the input's provider. Bytes written after discovery are left for the next read, and so is
  // an incomplete last line that does not decode. Nothing when the file cannot be opened or
  // read; the caller then keeps its old state.
  std::optional<FileState> read(const Input& input, std::optional<FileState> previous);

 private:
  // Makes [begin, end) of the buffer hold `count` more bytes of the file read at `filePos`;
  // returns the bytes read (0 at the end of the file) or -1 on a read error.
  ssize_t fill(int fd, int64_t filePos, size_t count);

  simdjson::dom::parser decoder_;
  std::vector<char> buffer_;  // file bytes followed by simdjson's padding
  size_t begin_ = 0;          // first unconsumed byte in `buffer_`
  size_t end_ = 0;            // one past the last byte read into `buffer_`
};

// The state a file starts from when it is read from its first byte.
FileState freshState(const Input& input);

}  // namespace brimwell
