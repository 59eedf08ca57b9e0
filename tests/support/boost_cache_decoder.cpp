// The index cache's decoder as it was before the cache was decoded with simdjson: Boost.JSON's
// value tree, numbers converted with std::from_chars. Tests and the fuzz target hold the new
// decoder to it.
#include "tests/support/boost_cache_decoder.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <boost/json.hpp>

#include "tests/support/exact_json.h"

namespace brimwell {

namespace json = boost::json;

// In namespace brimwell, where argument-dependent lookup finds them for brimwell's types, and
// static, so that they stay private to this file.
static json::result<Tokens> tag_invoke(json::try_value_to_tag<Tokens>, const json::value& v);
static json::result<Event> tag_invoke(json::try_value_to_tag<Event>, const json::value& v);
static json::result<WindowLimit> tag_invoke(json::try_value_to_tag<WindowLimit>,
                                            const json::value& v);
static json::result<Plan> tag_invoke(json::try_value_to_tag<Plan>, const json::value& v);
static json::result<CodexCounts> tag_invoke(json::try_value_to_tag<CodexCounts>,
                                            const json::value& v);
static json::result<CodexLineage> tag_invoke(json::try_value_to_tag<CodexLineage>,
                                             const json::value& v);
static json::result<FileState> tag_invoke(json::try_value_to_tag<FileState>, const json::value& v);

namespace {

// One JSON value into one field; an error when the JSON type does not fit the field.

// Integers are written as JSON integers, so a double here (even 5.0) is not ours.
json::error_code convert(const json::value& v, int64_t& out) {
  if (const int64_t* i = v.if_int64()) {
    out = *i;
    return {};
  }
  if (const uint64_t* u = v.if_uint64(); u && *u <= static_cast<uint64_t>(INT64_MAX)) {
    out = static_cast<int64_t>(*u);
    return {};
  }
  return v.is_number() ? json::error::not_exact : json::error::not_number;
}

// Identities use all 64 bits; the parser keeps those above INT64_MAX as uint64.
json::error_code convert(const json::value& v, uint64_t& out) {
  if (const uint64_t* u = v.if_uint64()) {
    out = *u;
    return {};
  }
  if (const int64_t* i = v.if_int64(); i && *i >= 0) {
    out = static_cast<uint64_t>(*i);
    return {};
  }
  return v.is_number() ? json::error::not_exact : json::error::not_number;
}

json::error_code convert(const json::value& v, double& out) {
  switch (v.kind()) {
    case json::kind::double_:
      out = v.get_double();
      return {};
    case json::kind::int64:
      out = static_cast<double>(v.get_int64());
      return {};
    case json::kind::uint64:
      out = static_cast<double>(v.get_uint64());
      return {};
    default:
      return json::error::not_number;
  }
}

json::error_code convert(const json::value& v, Instant& out) { return convert(v, out.seconds); }

json::error_code convert(const json::value& v, bool& out) {
  const bool* b = v.if_bool();
  if (!b) return json::error::not_bool;
  out = *b;
  return {};
}

json::error_code convert(const json::value& v, std::string& out) {
  const json::string* s = v.if_string();
  if (!s) return json::error::not_string;
  out.assign(s->data(), s->size());
  return {};
}

json::error_code convert(const json::value& v, ModelName& out) {
  const json::string* s = v.if_string();
  if (!s) return json::error::not_string;
  out = ModelName(std::string_view(s->data(), s->size()));
  return {};
}

json::error_code convert(const json::value& v, Provider& out) {
  const json::string* s = v.if_string();
  if (!s) return json::error::not_string;
  const auto provider = providerFromRaw(std::string_view(s->data(), s->size()));
  if (!provider) return json::error::unknown_name;
  out = *provider;
  return {};
}

// A nested record, through its own conversion.
template <class T>
json::error_code convert(const json::value& v, T& out) {
  auto result = json::try_value_to<T>(v);
  if (!result) return result.error();
  out = std::move(*result);
  return {};
}

template <class T>
json::error_code convert(const json::value& v, std::vector<T>& out) {
  const json::array* items = v.if_array();
  if (!items) return json::error::not_array;
  out.clear();
  out.reserve(items->size());
  for (const json::value& item : *items) {
    if (json::error_code error = convert(item, out.emplace_back())) return error;
  }
  return {};
}

// Reads the keys of one JSON object into fields. After the first failure (not an object, a
// required key missing, a value of the wrong type) every further read does nothing, and
// `finish` turns the failure into the record's result.
class Fields {
 public:
  explicit Fields(const json::value& v) : object_(v.if_object()) {
    if (!object_) error_ = json::error::not_object;
  }

  template <class T>
  void required(std::string_view key, T& out) {
    if (error_) return;
    const json::value* v = object_->if_contains(key);
    error_ = v ? convert(*v, out) : json::error_code(json::error::not_found);
  }

  // Absent or null leaves `out` empty.
  template <class T>
  void optional(std::string_view key, std::optional<T>& out) {
    if (error_) return;
    const json::value* v = object_->if_contains(key);
    if (!v || v->is_null()) {
      out.reset();
      return;
    }
    error_ = convert(*v, out.emplace());
  }

  template <class T>
  json::result<T> finish(T&& record) const {
    if (error_) return {boost::system::in_place_error, error_};
    return {boost::system::in_place_value, std::forward<T>(record)};
  }

 private:
  const json::object* object_;
  json::error_code error_;
};

}  // namespace

static json::result<Tokens> tag_invoke(json::try_value_to_tag<Tokens>, const json::value& v) {
  Tokens tokens;  // fields set as stored: no reasoning <= output clamp here
  Fields f(v);
  f.required("input", tokens.input);
  f.required("read", tokens.read);
  f.required("write", tokens.write);
  f.required("longWrite", tokens.longWrite);
  f.required("output", tokens.output);
  f.required("reasoning", tokens.reasoning);
  return f.finish(std::move(tokens));
}

static json::result<Event> tag_invoke(json::try_value_to_tag<Event>, const json::value& v) {
  Event event;
  Fields f(v);
  f.required("key", event.key);
  f.required("time", event.time);
  f.required("model", event.model);
  f.required("provider", event.provider);
  f.required("tokens", event.tokens);
  return f.finish(std::move(event));
}

static json::result<WindowLimit> tag_invoke(json::try_value_to_tag<WindowLimit>,
                                            const json::value& v) {
  WindowLimit window;  // kept as stored; the bounds are the load check's business
  Fields f(v);
  f.required("minutes", window.minutes);
  f.required("used", window.used);
  f.required("reset", window.reset);
  f.optional("title", window.title);
  return f.finish(std::move(window));
}

static json::result<Plan> tag_invoke(json::try_value_to_tag<Plan>, const json::value& v) {
  Plan plan;
  Fields f(v);
  f.optional("name", plan.name);
  f.required("observed", plan.observed);
  f.required("windows", plan.windows);
  return f.finish(std::move(plan));
}

static json::result<CodexCounts> tag_invoke(json::try_value_to_tag<CodexCounts>,
                                            const json::value& v) {
  CodexCounts counts;
  Fields f(v);
  f.required("prompt", counts.prompt);
  f.required("read", counts.read);
  f.required("write", counts.write);
  f.required("output", counts.output);
  f.required("think", counts.think);
  f.required("total", counts.total);
  return f.finish(std::move(counts));
}

static json::result<CodexLineage> tag_invoke(json::try_value_to_tag<CodexLineage>,
                                             const json::value& v) {
  CodexLineage lineage;
  Fields f(v);
  f.required("copying", lineage.copying);
  f.required("marked", lineage.marked);
  f.optional("created", lineage.created);
  f.optional("historyStart", lineage.historyStart);
  f.optional("lineTime", lineage.lineTime);
  return f.finish(std::move(lineage));
}

static json::result<FileState> tag_invoke(json::try_value_to_tag<FileState>, const json::value& v) {
  FileState state;
  Fields f(v);
  f.optional("readerVersion", state.readerVersion);
  f.required("offset", state.offset);
  f.required("size", state.size);
  f.required("modified", state.modified);
  f.required("session", state.session);
  f.required("currentModel", state.currentModel);
  f.optional("previous", state.previous);
  f.optional("last", state.last);
  f.optional("plan", state.plan);
  f.optional("lineage", state.lineage);
  f.required("events", state.events);
  f.required("malformed", state.malformed);
  return f.finish(std::move(state));
}

}  // namespace brimwell

namespace brimwell::testing {

std::optional<FileState> decodeFileStateWithBoost(std::string_view text) {
  try {
    json::monotonic_resource memory;
    const std::optional<json::value> v = parseExactJson(text, &memory);
    if (!v) return std::nullopt;
    json::result<FileState> state = json::try_value_to<FileState>(*v);
    if (!state) return std::nullopt;
    return std::move(*state);
  } catch (...) {  // only allocation failures reach here
    return std::nullopt;
  }
}

}  // namespace brimwell::testing
