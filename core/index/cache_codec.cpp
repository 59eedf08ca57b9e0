// Encoding cached reader states through Boost.JSON's typed conversions, decoding them with
// simdjson.
#include "core/index/cache_codec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <simdjson.h>
#include <boost/json.hpp>

#include "core/index/canonical_state_decoder.h"

namespace brimwell {

namespace json = boost::json;

// The conversions live in namespace brimwell, where argument-dependent lookup finds them for
// brimwell's types, and are static so that they stay private to this file: they describe the
// cache format, not the types.
static void tag_invoke(json::value_from_tag, json::value& v, const Tokens& tokens);
static void tag_invoke(json::value_from_tag, json::value& v, const Event& event);
static void tag_invoke(json::value_from_tag, json::value& v, const WindowLimit& window);
static void tag_invoke(json::value_from_tag, json::value& v, const Plan& plan);
static void tag_invoke(json::value_from_tag, json::value& v, const CodexCounts& counts);
static void tag_invoke(json::value_from_tag, json::value& v, const CodexLineage& lineage);
static void tag_invoke(json::value_from_tag, json::value& v, const FileState& state);

namespace {

json::string_view text(std::string_view s) { return {s.data(), s.size()}; }

bool allFinite(const FileState& state) {
  if (!std::isfinite(state.modified)) return false;
  if (state.lineage && state.lineage->lineTime &&
      !std::isfinite(state.lineage->lineTime->seconds)) {
    return false;
  }
  for (const Event& event : state.events) {
    if (!std::isfinite(event.time.seconds)) return false;
  }
  if (state.plan) {
    if (!std::isfinite(state.plan->observed.seconds)) return false;
    for (const WindowLimit& window : state.plan->windows) {
      if (!std::isfinite(window.used) || !std::isfinite(window.reset.seconds)) return false;
    }
  }
  return true;
}

}  // namespace

static void tag_invoke(json::value_from_tag, json::value& v, const Tokens& tokens) {
  json::object& o = v.emplace_object();
  o.reserve(6);
  o.emplace("input", tokens.input);
  o.emplace("read", tokens.read);
  o.emplace("write", tokens.write);
  o.emplace("longWrite", tokens.longWrite);
  o.emplace("output", tokens.output);
  o.emplace("reasoning", tokens.reasoning);
}

static void tag_invoke(json::value_from_tag, json::value& v, const Event& event) {
  json::object& o = v.emplace_object();
  o.reserve(5);
  o.emplace("key", event.key);
  o.emplace("time", event.time.seconds);
  o.emplace("model", text(event.model));
  o.emplace("provider", text(rawValue(event.provider)));
  o.emplace("tokens", json::value_from(event.tokens, o.storage()));
}

static void tag_invoke(json::value_from_tag, json::value& v, const WindowLimit& window) {
  json::object& o = v.emplace_object();
  o.reserve(4);
  o.emplace("minutes", window.minutes);
  o.emplace("used", window.used);
  o.emplace("reset", window.reset.seconds);
  if (window.title) o.emplace("title", text(*window.title));
}

static void tag_invoke(json::value_from_tag, json::value& v, const Plan& plan) {
  json::object& o = v.emplace_object();
  o.reserve(3);
  if (plan.name) o.emplace("name", text(*plan.name));
  o.emplace("observed", plan.observed.seconds);
  o.emplace("windows", json::value_from(plan.windows, o.storage()));
}

static void tag_invoke(json::value_from_tag, json::value& v, const CodexCounts& counts) {
  json::object& o = v.emplace_object();
  o.reserve(6);
  o.emplace("prompt", counts.prompt);
  o.emplace("read", counts.read);
  o.emplace("write", counts.write);
  o.emplace("output", counts.output);
  o.emplace("think", counts.think);
  o.emplace("total", counts.total);
}

static void tag_invoke(json::value_from_tag, json::value& v, const CodexLineage& lineage) {
  json::object& o = v.emplace_object();
  o.reserve(5);
  o.emplace("copying", lineage.copying);
  o.emplace("marked", lineage.marked);
  if (lineage.created) o.emplace("created", *lineage.created);
  if (lineage.historyStart) o.emplace("historyStart", *lineage.historyStart);
  if (lineage.lineTime) o.emplace("lineTime", lineage.lineTime->seconds);
}

static void tag_invoke(json::value_from_tag, json::value& v, const FileState& state) {
  json::object& o = v.emplace_object();
  o.reserve(12);
  if (state.readerVersion) o.emplace("readerVersion", *state.readerVersion);
  o.emplace("offset", state.offset);
  o.emplace("size", state.size);
  o.emplace("modified", state.modified);
  o.emplace("session", state.session);
  o.emplace("currentModel", text(state.currentModel));
  if (state.previous) o.emplace("previous", json::value_from(*state.previous, o.storage()));
  if (state.last) o.emplace("last", json::value_from(*state.last, o.storage()));
  if (state.plan) o.emplace("plan", json::value_from(*state.plan, o.storage()));
  if (state.lineage) o.emplace("lineage", json::value_from(*state.lineage, o.storage()));
  o.emplace("events", json::value_from(state.events, o.storage()));
  o.emplace("malformed", state.malformed);
}

std::optional<std::string> encodeFileState(const FileState& state) {
  if (!allFinite(state)) return std::nullopt;
  try {
    json::monotonic_resource memory;
    const json::value v = json::value_from(state, &memory);
    return json::serialize(v);
  } catch (...) {  // only allocation failures reach here
    return std::nullopt;
  }
}

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Reads the records of a decoded state, field by field. After the first failure (a value of
// the wrong JSON type, a required key missing) every further read does nothing and the
// decode fails.
class StateReader {
 public:
  bool failed() const { return failed_; }

  // One value into one field; a failure when the JSON type does not fit the field.

  // Integers are written as JSON integers, so a double here (even 5.0) is not ours.
  void value(element v, int64_t& out) {
    if (v.type() == element_type::INT64) {
      out = int64_t(v);
    } else if (v.type() == element_type::UINT64 && uint64_t(v) <= uint64_t(INT64_MAX)) {
      out = static_cast<int64_t>(uint64_t(v));
    } else {
      failed_ = true;
    }
  }
  // Identities use all 64 bits; the parser keeps those above INT64_MAX as uint64.
  void value(element v, uint64_t& out) {
    if (v.type() == element_type::UINT64) {
      out = uint64_t(v);
    } else if (v.type() == element_type::INT64 && int64_t(v) >= 0) {
      out = static_cast<uint64_t>(int64_t(v));
    } else {
      failed_ = true;
    }
  }
  void value(element v, double& out) {
    switch (v.type()) {
      case element_type::DOUBLE:
        out = double(v);
        break;
      case element_type::INT64:
        out = static_cast<double>(int64_t(v));
        break;
      case element_type::UINT64:
        out = static_cast<double>(uint64_t(v));
        break;
      default:
        failed_ = true;
    }
  }
  void value(element v, Instant& out) { value(v, out.seconds); }
  void value(element v, bool& out) {
    if (v.type() == element_type::BOOL) {
      out = bool(v);
    } else {
      failed_ = true;
    }
  }
  void value(element v, std::string& out) {
    if (v.type() == element_type::STRING) {
      out.assign(std::string_view(v));
    } else {
      failed_ = true;
    }
  }
  void value(element v, ModelName& out) {
    if (v.type() == element_type::STRING) {
      out = ModelName(std::string_view(v));
    } else {
      failed_ = true;
    }
  }
  void value(element v, Provider& out) {
    const auto provider = v.type() == element_type::STRING ? providerFromRaw(std::string_view(v))
                                                           : std::optional<Provider>();
    if (provider) {
      out = *provider;
    } else {
      failed_ = true;
    }
  }
  template <class T>
  void value(element v, std::vector<T>& out) {
    if (v.type() != element_type::ARRAY) {
      failed_ = true;
      return;
    }
    const simdjson::dom::array items(v);
    out.clear();
    out.reserve(items.size());
    for (const element item : items) {
      value(item, out.emplace_back());
      if (failed_) return;
    }
  }
  void value(element v, Tokens& tokens) {  // fields set as stored: no reasoning <= output clamp
    record(v, required("input", tokens.input), required("read", tokens.read),
           required("write", tokens.write), required("longWrite", tokens.longWrite),
           required("output", tokens.output), required("reasoning", tokens.reasoning));
  }
  void value(element v, Event& event) {
    record(v, required("key", event.key), required("time", event.time),
           required("model", event.model), required("provider", event.provider),
           required("tokens", event.tokens));
  }
  void value(element v, WindowLimit& window) {  // as stored; the bounds are the load check's
    record(v, required("minutes", window.minutes), required("used", window.used),
           required("reset", window.reset), optional("title", window.title));
  }
  void value(element v, Plan& plan) {
    record(v, optional("name", plan.name), required("observed", plan.observed),
           required("windows", plan.windows));
  }
  void value(element v, CodexCounts& counts) {
    record(v, required("prompt", counts.prompt), required("read", counts.read),
           required("write", counts.write), required("output", counts.output),
           required("think", counts.think), required("total", counts.total));
  }
  void value(element v, CodexLineage& lineage) {
    record(v, required("copying", lineage.copying), required("marked", lineage.marked),
           optional("created", lineage.created), optional("historyStart", lineage.historyStart),
           optional("lineTime", lineage.lineTime));
  }
  void value(element v, FileState& state) {
    record(v, optional("readerVersion", state.readerVersion), required("offset", state.offset),
           required("size", state.size), required("modified", state.modified),
           required("session", state.session), required("currentModel", state.currentModel),
           optional("previous", state.previous), optional("last", state.last),
           optional("plan", state.plan), optional("lineage", state.lineage),
           required("events", state.events), required("malformed", state.malformed));
  }

 private:
  // A key of a record, where its value goes, and whether it may be absent (or null).
  template <class T>
  struct Field {
    std::string_view key;
    T& out;
    bool isOptional;
  };
  template <class T>
  static Field<T> required(std::string_view key, T& out) {
    return {key, out, false};
  }
  template <class T>
  static Field<std::optional<T>> optional(std::string_view key, std::optional<T>& out) {
    return {key, out, true};
  }

  // Reads the listed fields of the object `v`. A key written twice counts with its last value
  // (only that one must have the right type); keys not listed are ignored.
  template <class... T>
  void record(element v, Field<T>... fields) {
    if (failed_) return;
    if (v.type() != element_type::OBJECT) {
      failed_ = true;
      return;
    }
    constexpr size_t kCount = sizeof...(T);
    const std::array<std::string_view, kCount> keys{fields.key...};
    std::array<element, kCount> found;
    std::array<bool, kCount> present{};
    // The files this reads list the keys in the order of `fields`: the key after the one met
    // last is tried first, which spares comparing most keys with all the others.
    size_t expected = 0;
    for (const simdjson::dom::key_value_pair pair : simdjson::dom::object(v)) {
      size_t match = expected < kCount && pair.key == keys[expected] ? expected : kCount;
      for (size_t i = 0; match == kCount && i < kCount; ++i) {
        if (pair.key == keys[i]) match = i;
      }
      if (match == kCount) continue;
      found[match] = pair.value;
      present[match] = true;
      expected = match + 1;
    }
    size_t i = 0;
    ((take(fields, present[i], found[i]), ++i), ...);
  }

  template <class T>
  void take(Field<T>& field, bool present, element v) {
    if (failed_) return;
    if constexpr (requires { field.out.reset(); }) {
      if (!present || v.type() == element_type::NULL_VALUE) {
        field.out.reset();
        return;
      }
      value(v, field.out.emplace());
    } else {
      if (!present) {
        failed_ = true;
        return;
      }
      value(v, field.out);
    }
  }

  bool failed_ = false;
};

// The deepest nesting a cache file may have, the root object counting as one level (ours
// have four).
constexpr size_t kMaxDepth = 32;

// The parser of this thread; one that a large cache file grew is given back afterwards.
simdjson::dom::parser& threadParser() {
  thread_local simdjson::dom::parser parser;
  return parser;
}
constexpr size_t kKeepParser = 4 << 20;

}  // namespace

std::optional<FileState> decodePaddedFileState(std::string_view text) {
  try {
    // Files this program wrote take the quick path; anything else, the full parse.
    if (std::optional<FileState> state = decodeCanonicalFileState(text)) return state;
    simdjson::dom::parser& parser = threadParser();
    if (parser.max_depth() != kMaxDepth &&
        parser.allocate(std::max(text.size(), simdjson::dom::MINIMAL_DOCUMENT_CAPACITY),
                        kMaxDepth) != simdjson::SUCCESS) {
      return std::nullopt;
    }
    std::optional<FileState> state;
    element root;
    if (parser.parse(text.data(), text.size(), false).get(root) == simdjson::SUCCESS) {
      StateReader reader;
      state.emplace();
      reader.value(root, *state);
      if (reader.failed()) state.reset();
    }
    if (parser.capacity() > kKeepParser) parser = simdjson::dom::parser();
    return state;
  } catch (...) {  // only allocation failures reach here
    return std::nullopt;
  }
}

std::optional<FileState> decodeFileState(std::string_view text) {
  try {
    const simdjson::padded_string padded(text);
    return decodePaddedFileState(padded);
  } catch (...) {  // only allocation failures reach here
    return std::nullopt;
  }
}

}  // namespace brimwell
