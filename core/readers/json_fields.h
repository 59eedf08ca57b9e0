// Strict typed reads of the values of a parsed JSON object, for the log and status readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <simdjson.h>

namespace brimwell::json {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// A value that must be a JSON object, or nothing. (Not std::optional<object>: GCC 12 takes
// the optional's payload for maybe-uninitialized once the reads are inlined.)
struct Record {
  object value;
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

// Collects the values of the keys a record lists, each with the JSON type it must have. A
// JSON null reads as absent; a value of another type marks the whole decode as failed (and
// reads as absent too, so that a decoder can go on and look at `failed()` once at the end).
// Integers must be JSON integers within signed 64 bits: 5.0 and 1e3 are written with a
// fraction or an exponent and fail, as does 2^63 or more. Views and objects borrow the
// parser's document and stay valid until it parses the next input.
class Fields {
 public:
  bool failed() const { return failed_; }

  // Reads the listed members of `record` (nothing when it is absent) in one pass over it,
  // whatever the number of keys. A key written twice counts with its last value.
  template <class... T>
  void read(const Record& record, Member<T>... members) {
    if (!record) return;
    for (const simdjson::dom::key_value_pair pair : record.value) {
      (void)((pair.key == members.key && (read(pair.value, members.out), true)) || ...);
    }
  }

  void read(element value, Record& out) {
    out = Record{};
    if (value.type() == element_type::OBJECT) {
      out = Record{object(value), true};
    } else {
      checkNull(value);
    }
  }

  void read(element value, std::optional<std::string_view>& out) {
    if (value.type() == element_type::STRING) {
      out = std::string_view(value);
    } else {
      out = std::nullopt;
      checkNull(value);
    }
  }

  void read(element value, std::optional<int64_t>& out) {
    out.reset();
    if (value.type() == element_type::INT64) {
      out = int64_t(value);
    } else {
      checkNull(value);
    }
  }

  // Any JSON number, integer or not, as a double.
  void read(element value, std::optional<double>& out) {
    out.reset();
    switch (value.type()) {
      case element_type::INT64:
        out = static_cast<double>(int64_t(value));
        break;
      case element_type::UINT64:
        out = static_cast<double>(uint64_t(value));
        break;
      case element_type::DOUBLE:
        out = double(value);
        break;
      default:
        checkNull(value);
    }
  }

 private:
  void checkNull(element value) {
    if (value.type() != element_type::NULL_VALUE) failed_ = true;
  }

  bool failed_ = false;
};

// The top level of a parsed line when it is an object; nothing for a parse error or any
// other JSON value.
inline Record rootObject(simdjson::simdjson_result<element> parsed) {
  element root;
  if (parsed.get(root) != simdjson::SUCCESS || root.type() != element_type::OBJECT) return {};
  return Record{object(root), true};
}

}  // namespace brimwell::json
