// Strict typed reads of the values of a parsed JSON object, for the log and status readers.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include <simdjson.h>

namespace brimwell::json {

// An object of a parsed document, or nothing. It points at the object's word on the parser's
// tape (simdjson's DOM layout, read directly: see Fields) and stays valid until the parser
// parses the next input.
struct Record {
  const uint64_t* at = nullptr;
  bool present = false;

  explicit operator bool() const { return present; }
};

// A key of a record and where its value goes.
template <class T>
struct Member {
  std::string_view key;
  T& out;
};

template <class T>
Member<T> member(std::string_view key, T& out) {
  return {key, out};
}

// Parses `bytes` in place with `parser` (they must be followed by simdjson::SIMDJSON_PADDING
// readable bytes: simdjson's validating DOM parse, nothing copied) and returns the top level
// when it is an object; nothing for a parse error or any other JSON value.
inline Record parseObject(simdjson::dom::parser& parser, std::string_view bytes) {
  if (parser.parse(bytes.data(), bytes.size(), false).error() != simdjson::SUCCESS) return {};
  // The document's root is the second word of its tape, after the root marker.
  const uint64_t* root = parser.doc.tape.get() + 1;
  if (static_cast<char>(*root >> 56) != '{') return {};
  return Record{root, true};
}

// Collects the values of the keys a record lists, each with the JSON type it must have. A
// JSON null reads as absent; a value of another type marks the whole decode as failed (and
// reads as absent too, so that a decoder can go on and look at `failed()` once at the end).
// Integers must be JSON integers within signed 64 bits: 5.0 and 1e3 are written with a
// fraction or an exponent and fail, as does 2^63 or more. Views and records borrow the
// parser's document and stay valid until it parses the next input.
//
// The readers type-check some thirty keys on every line, so the reads walk simdjson's tape
// themselves rather than through its element and object handles: one 64-bit word per value
// with the type in its top byte (the letters of simdjson::internal::tape_type, which are also
// what dom::element::type() reports), a second word holding an integer's or a double's bits,
// an object's or an array's word holding the position just past its end, and a string's word
// the place of its 32-bit length and bytes in the document's string buffer.
class Fields {
 public:
  // Reads from the document `parser` parsed last.
  explicit Fields(const simdjson::dom::parser& parser)
      : tape_(parser.doc.tape.get()), strings_(parser.doc.string_buf.get()) {}

  bool failed() const { return failed_; }

  // Reads the listed members of `record` (nothing when it is absent) in one pass over it,
  // whatever the number of keys. A key written twice counts with its last value.
  template <class... T>
  void read(const Record& record, Member<T>... members) {
    if (!record) return;
    const uint64_t* const end = tape_ + static_cast<uint32_t>(*record.at) - 1;  // its '}'
    for (const uint64_t* at = record.at + 1; at < end;) {
      const std::string_view key = string(at[0]);
      const Value value{at + 1, at[1]};
      // Stepped over before anything is written: a written integer or size may alias the tape,
      // which would make the compiler load its words again.
      at = next(value);
      (void)((key == members.key && (read(value, members.out), true)) || ...);
    }
  }

 private:
  // A value's place on the tape and its first word, type in the top byte.
  struct Value {
    const uint64_t* at;
    uint64_t word;

    char type() const { return static_cast<char>(word >> 56); }
    template <class T>
    T bits() const {
      T value;
      std::memcpy(&value, at + 1, sizeof value);
      return value;
    }
  };

  std::string_view string(uint64_t word) const {
    const uint8_t* const place = strings_ + (word & simdjson::internal::JSON_VALUE_MASK);
    uint32_t length;
    std::memcpy(&length, place, sizeof length);
    return {reinterpret_cast<const char*>(place + sizeof length), length};
  }

  // The word after `value`.
  const uint64_t* next(Value value) const {
    switch (value.type()) {
      case '{':
      case '[':
        return tape_ + static_cast<uint32_t>(value.word);
      case 'l':
      case 'u':
      case 'd':
        return value.at + 2;
      default:
        return value.at + 1;
    }
  }

  void read(Value value, Record& out) {
    if (value.type() == '{') {
      out = Record{value.at, true};
    } else {
      out = Record{};
      checkNull(value);
    }
  }

  void read(Value value, std::optional<std::string_view>& out) {
    if (value.type() == '"') {
      out = string(value.word);
    } else {
      out = std::nullopt;
      checkNull(value);
    }
  }

  void read(Value value, std::optional<int64_t>& out) {
    if (value.type() == 'l') {
      out = value.bits<int64_t>();
    } else {
      out = std::nullopt;
      checkNull(value);
    }
  }

  // Any JSON number, integer or not, as a double.
  void read(Value value, std::optional<double>& out) {
    switch (value.type()) {
      case 'l':
        out = static_cast<double>(value.bits<int64_t>());
        break;
      case 'u':
        out = static_cast<double>(value.bits<uint64_t>());
        break;
      case 'd':
        out = value.bits<double>();
        break;
      default:
        out = std::nullopt;
        checkNull(value);
    }
  }

  void checkNull(Value value) {
    if (value.type() != 'n') failed_ = true;
  }

  const uint64_t* tape_;
  const uint8_t* strings_;
  bool failed_ = false;
};

}  // namespace brimwell::json
