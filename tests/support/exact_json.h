// JSON text to a Boost.JSON value with correctly rounded doubles.
#pragma once

#include <optional>
#include <string_view>

#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>

namespace brimwell::testing {

// Parses one complete, strict JSON text (no comments, no trailing commas, valid UTF-8; only
// whitespace may follow the value). A number with a fraction or an exponent becomes the double
// nearest to its decimal text, so a double written with shortest round-trip digits reads back
// bit for bit; an integer keeps its exact int64 or uint64 value (one beyond both ranges becomes
// the nearest double). Nothing for invalid text, a number that overflows or underflows a double,
// or lack of memory; never throws. The value's memory comes from `storage`.
std::optional<boost::json::value> parseExactJson(std::string_view text,
                                                 boost::json::storage_ptr storage = {});

}  // namespace brimwell::testing
