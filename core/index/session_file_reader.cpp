// Line splitting, raw-byte filtering and dispatch to the two log readers.
#include "core/index/session_file_reader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include <zstd.h>

#include "core/index/byte_search.h"
#include "core/index/line_budget.h"
#include "core/index/regular_file.h"
#include "core/readers/claude_reader.h"
#include "core/readers/codex_reader.h"

namespace brimwell {
namespace {

constexpr size_t kChunk = SessionFileReader::kChunk;
constexpr size_t kPadding = simdjson::SIMDJSON_PADDING;
// The most the buffer ever holds: a line of up to kHeldLine bytes, one more read, the padding.
constexpr size_t kBufferBytes = SessionFileReader::kHeldLine + kChunk + kPadding;
// A decoder grown past this is given back after the file.
constexpr size_t kKeepDecoder = 4 * kChunk;

// What the raw filter looks for. Claude Code: both words; Codex: any of the four. The settings
// a fork applies to itself mark where its copy of the parent's history ends; listed last, it
// shares the byte pair the filter looks for with the first two.
constexpr std::string_view kUsage = "\"usage\"";
constexpr std::string_view kAssistant = "\"assistant\"";
constexpr std::array<std::string_view, 4> kCodexWords = {
    "\"token_count\"", "\"turn_context\"", "\"session_meta\"", "\"thread_settings_applied\""};
// Blocks of a long line are scanned with this many bytes of the block before: one byte short
// of the longest word, so that a word split across two blocks lies whole in the second scan.
constexpr size_t kOverlap = [] {
  size_t longest = std::max(kUsage.size(), kAssistant.size());
  for (std::string_view word : kCodexWords) longest = std::max(longest, word.size());
  return longest - 1;
}();

// Only lines that can carry what a reader looks for are decoded at all.
bool mayCarryUsage(Provider provider, std::string_view line) {
  if (provider == Provider::claude) {
    return containsBytes(line, kUsage) && containsBytes(line, kAssistant);
  }
  return containsAny<4>(line, kCodexWords);
}

// The same filter over a line seen a block at a time: the words found so far.
class BlockFilter {
 public:
  explicit BlockFilter(Provider provider) : provider_(provider) {}

  // `window` is the next block with the kOverlap bytes before it (fewer at the line's start).
  void scan(std::string_view window) {
    if (provider_ == Provider::claude) {
      usage_ = usage_ || containsBytes(window, kUsage);
      assistant_ = assistant_ || containsBytes(window, kAssistant);
    } else {
      codex_ = codex_ || containsAny<4>(window, kCodexWords);
    }
  }
  bool passes() const { return provider_ == Provider::claude ? usage_ && assistant_ : codex_; }

 private:
  Provider provider_;
  bool usage_ = false, assistant_ = false, codex_ = false;
};

bool decodeLine(Provider provider, FileState& state, std::string_view line,
                simdjson::dom::parser& decoder, EventPositions& index) {
  return provider == Provider::claude ? processClaude(state, line, decoder, state.offset, index)
                                      : processCodex(state, line, decoder, state.offset);
}

ssize_t preadAll(int fd, char* out, size_t count, int64_t filePos) {
  ssize_t n;
  do {
    n = pread(fd, out, count, filePos);
  } while (n < 0 && errno == EINTR);
  return n;
}

// Whether the file still has bytes at `filePos`: 1 yes, 0 no, -1 a read error.
int hasByteAt(int fd, int64_t filePos) {
  char probe;
  const ssize_t n = preadAll(fd, &probe, 1, filePos);
  return n < 0 ? -1 : n > 0 ? 1 : 0;
}

}  // namespace

// How a line too long to hold ends, and whether the filter passes it.
struct SessionFileReader::LongLine {
  enum class Outcome {
    found,       // the line ends with a line feed, or where the file (or the limit) ends
    unfinished,  // no line feed before the limit and the file goes on: still being written
    failed,      // a read error
  };
  Outcome outcome = Outcome::found;
  int64_t length = 0;     // bytes, the line feed included when there is one
  bool complete = false;  // it ends with a line feed
  bool passes = false;
};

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
  const ssize_t n = preadAll(fd, buffer_.data() + end_, count, filePos);
  if (n > 0) end_ += static_cast<size_t>(n);
  return n;
}

void SessionFileReader::reserveDecoder(size_t length) {
  length = std::max(length, simdjson::dom::MINIMAL_DOCUMENT_CAPACITY);
  if (length <= decoder_.capacity() && length <= decoder_.doc.capacity()) return;
  const simdjson::error_code parser = decoder_.allocate(length, decoder_.max_depth());
  if (parser == simdjson::CAPACITY) return;  // beyond simdjson: the line fails to decode
  if (parser != simdjson::SUCCESS || decoder_.doc.allocate(length) != simdjson::SUCCESS) {
    throw std::bad_alloc();
  }
}

void SessionFileReader::release() {
  // One huge line must not pin its memory for good: neither the buffer that held it nor the
  // decoder's tape, which is many times the size of the largest line it parsed.
  if (buffer_.capacity() > kBufferBytes) buffer_ = std::vector<char>();
  if (decoder_.capacity() > kKeepDecoder) decoder_ = simdjson::dom::parser();
}

std::optional<FileState> SessionFileReader::read(const Input& input,
                                                 std::optional<FileState> previous,
                                                 bool* continued) {
  if (continued != nullptr) *continued = false;
  const FileDescriptor fd = openRegularFile(input.url);
  if (!fd.valid()) return std::nullopt;
  try {
    if (input.compressed()) {
      std::optional<FileState> state = readCompressed(fd.get(), input);
      release();
      return state;
    }
    // A file rewritten in place keeps its identity; the line feed that ended the last line
    // read is what tells it from a file that grew.
    if (previous && previous->offset > 0) {
      char before;
      const ssize_t n = preadAll(fd.get(), &before, 1, previous->offset - 1);
      if (n < 0) return std::nullopt;
      if (n > 0 && before != '\n') previous.reset();
    }
    const bool continuing = previous.has_value();
    std::optional<FileState> state =
        readLines(fd.get(), input, continuing ? std::move(*previous) : freshState(input));
    release();
    if (state && continued != nullptr) *continued = continuing;
    return state;
  } catch (const std::bad_alloc&) {
    // Too big for the memory there is: the file counts as not read, the refresh goes on.
    buffer_ = std::vector<char>();
    decoder_ = simdjson::dom::parser();
    return std::nullopt;
  }
}

std::optional<FileState> SessionFileReader::readLines(int fd, const Input& input, FileState state) {
  EventPositions index;
  if (input.provider == Provider::claude) {
    index.reserve(state.events.size() + 64);
    for (size_t i = 0; i < state.events.size(); ++i) index[state.events[i].key] = i;
  }
  if (buffer_.capacity() < kBufferBytes) buffer_.reserve(kBufferBytes);

  const int64_t limit = input.size;
  begin_ = end_ = 0;
  int64_t filePos = state.offset;  // file position of buffer_[end_]
  bool atEnd = false;              // the file ended before `limit`

  while (state.offset < limit) {
    const char* start = buffer_.data() + begin_;
    const size_t available = end_ - begin_;
    const char* newline =
        available ? static_cast<const char*>(std::memchr(start, '\n', available)) : nullptr;

    if (newline == nullptr && !atEnd && filePos < limit && available >= kHeldLine) {
      // Too long to hold before the filter has seen all of it.
      const LongLine line = scanLongLine(fd, input.provider, state.offset, filePos, limit);
      if (line.outcome == LongLine::Outcome::failed) return std::nullopt;
      if (line.outcome == LongLine::Outcome::unfinished) break;
      if (line.passes) {
        const size_t length = static_cast<size_t>(line.length);
        std::optional<LineBudget::Reservation> room;
        if (budget_ != nullptr) room.emplace(*budget_, length + kPadding);
        if (room && !room->held()) {
          // Longer than all the room there is for lines: never held, so never decoded.
          if (!line.complete) break;
          ++state.malformed;
        } else {
          // Held whole now, in memory of exactly its size: it must be validated whole.
          const auto whole = std::make_unique_for_overwrite<char[]>(length + kPadding);
          std::memset(whole.get() + length, 0, kPadding);
          size_t got = 0;
          while (got < length) {
            const ssize_t n = preadAll(fd, whole.get() + got, length - got,
                                       state.offset + static_cast<int64_t>(got));
            if (n < 0) return std::nullopt;
            if (n == 0) break;
            got += static_cast<size_t>(n);
          }
          if (got < length) break;  // cut short meanwhile: left for the next read
          reserveDecoder(length);
          const bool decoded =
              decodeLine(input.provider, state, {whole.get(), length}, decoder_, index);
          // The decoder grown for it goes while the room is still held.
          release();
          if (!decoded) {
            if (!line.complete) break;
            ++state.malformed;
          }
        }
      } else if (!line.complete) {
        break;
      }
      state.offset += line.length;
      begin_ = end_ = 0;
      filePos = state.offset;
      continue;
    }

    if (newline == nullptr && !atEnd && filePos < limit) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(limit - filePos, kChunk));
      const ssize_t n = fill(fd, filePos, want);
      if (n < 0) return std::nullopt;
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
        const int more = hasByteAt(fd, limit);
        if (more < 0) return std::nullopt;
        if (more > 0) break;
      }
      length = available;
      complete = false;
    }
    if (state.offset + static_cast<int64_t>(length) > limit) break;

    const std::string_view line(start, length);
    if (mayCarryUsage(input.provider, line)) {
      reserveDecoder(length);
      if (!decodeLine(input.provider, state, line, decoder_, index)) {
        if (!complete) break;
        ++state.malformed;
      }
    } else if (!complete) {
      break;
    }
    state.offset += static_cast<int64_t>(length);
    begin_ += length;
  }

  state.size = input.size;
  state.modified = input.modified;
  return state;
}

std::optional<FileState> SessionFileReader::readCompressed(int fd, const Input& input) {
  const std::unique_ptr<ZSTD_DStream, size_t (*)(ZSTD_DStream*)> stream(ZSTD_createDStream(),
                                                                        ZSTD_freeDStream);
  if (!stream) throw std::bad_alloc();
  FileState state = freshState(input);
  std::vector<char> in(ZSTD_DStreamInSize());
  const size_t outChunk = ZSTD_DStreamOutSize();
  begin_ = end_ = 0;
  ZSTD_inBuffer source{in.data(), 0, 0};
  int64_t filePos = 0;
  size_t pending = 0;  // what the decoder still wants: 0 once a frame is complete
  bool damaged = false;
  bool outputFull = false;
  while (!damaged) {
    if (source.pos == source.size && !outputFull) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(input.size - filePos, in.size()));
      if (want == 0) break;
      const ssize_t n = preadAll(fd, in.data(), want, filePos);
      if (n < 0) return std::nullopt;
      if (n == 0) break;
      filePos += n;
      source = {in.data(), static_cast<size_t>(n), 0};
    }
    if (buffer_.size() < end_ + outChunk + kPadding) buffer_.resize(end_ + outChunk + kPadding);
    ZSTD_outBuffer out{buffer_.data() + end_, outChunk, 0};
    pending = ZSTD_decompressStream(stream.get(), &out, &source);
    if (ZSTD_isError(pending)) {
      damaged = true;
      break;
    }
    end_ += out.pos;
    outputFull = out.pos == out.size;
    takeLines(input.provider, state, false);
  }
  takeLines(input.provider, state, true);
  if (damaged || pending != 0) ++state.malformed;
  state.offset = input.size;
  state.size = input.size;
  state.modified = input.modified;
  return state;
}

void SessionFileReader::takeLines(Provider provider, FileState& state, bool last) {
  EventPositions unused;  // only Claude Code files need one, and they are never compressed
  while (begin_ < end_) {
    const char* start = buffer_.data() + begin_;
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    if (newline == nullptr && !last) break;
    const size_t length =
        newline != nullptr ? static_cast<size_t>(newline - start) + 1 : end_ - begin_;
    const std::string_view line(start, length);
    if (mayCarryUsage(provider, line)) {
      reserveDecoder(length);
      if (!decodeLine(provider, state, line, decoder_, unused)) ++state.malformed;
    }
    begin_ += length;
  }
  // The unfinished line moves to the front, so that the buffer grows only with the longest line.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
}

SessionFileReader::LongLine SessionFileReader::scanLongLine(int fd, Provider provider,
                                                            int64_t lineStart, int64_t filePos,
                                                            int64_t limit) {
  LongLine line;
  BlockFilter filter(provider);
  filter.scan({buffer_.data() + begin_, end_ - begin_});
  for (;;) {
    // Only the last kOverlap bytes stay; fill() moves them to the front.
    begin_ = end_ - std::min(end_ - begin_, kOverlap);
    if (filePos >= limit) {
      // No line feed before the limit: unfinished when the file goes on past it.
      const int more = hasByteAt(fd, limit);
      if (more != 0) {
        line.outcome = more < 0 ? LongLine::Outcome::failed : LongLine::Outcome::unfinished;
        return line;
      }
      break;
    }
    const size_t want = static_cast<size_t>(std::min<int64_t>(limit - filePos, kChunk));
    const ssize_t n = fill(fd, filePos, want);
    if (n < 0) {
      line.outcome = LongLine::Outcome::failed;
      return line;
    }
    if (n == 0) break;  // the file ended before the limit
    const char* fresh = buffer_.data() + end_ - n;
    const auto* newline =
        static_cast<const char*>(std::memchr(fresh, '\n', static_cast<size_t>(n)));
    const char* stop = newline != nullptr ? newline + 1 : buffer_.data() + end_;
    if (!filter.passes()) {
      filter.scan({buffer_.data() + begin_, static_cast<size_t>(stop - buffer_.data()) - begin_});
    }
    if (newline != nullptr) {
      filePos += newline + 1 - fresh;
      line.complete = true;
      break;
    }
    filePos += n;
  }
  line.length = filePos - lineStart;
  line.passes = filter.passes();
  begin_ = end_ = 0;
  return line;
}

}  // namespace brimwell
