// Model identifiers as small handles, each distinct text kept once for the whole process.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace brimwell {

// The model named by an event. Millions of events name a handful of models, so each holds a
// 4-byte handle to one shared copy of the text instead of a string of its own. Texts are
// never given back: the set of names a process meets stays small, and a handle must stay
// valid in every snapshot that holds it. Cheap to copy and compare; thread-safe (making a
// handle takes a lock only for a text this thread has not made lately).
class ModelName {
 public:
  // "unknown": what an event carries when its log named no model.
  constexpr ModelName() = default;
  // The handle of `text`, any bytes; implicit, so that a name can be given as text.
  ModelName(std::string_view text);  // NOLINT(google-explicit-constructor)
  ModelName(const std::string& text) : ModelName(std::string_view(text)) {}  // NOLINT
  ModelName(const char* text) : ModelName(std::string_view(text)) {}         // NOLINT

  // The text; the reference stays valid for the life of the process.
  const std::string& str() const;
  std::string_view view() const { return str(); }
  operator const std::string&() const { return str(); }  // NOLINT(google-explicit-constructor)
  operator std::string_view() const { return str(); }    // NOLINT(google-explicit-constructor)

  // A dense number for the text: 0 for "unknown", then in the order texts were first made.
  uint32_t id() const { return id_; }

  friend bool operator==(ModelName a, ModelName b) { return a.id_ == b.id_; }
  friend bool operator==(ModelName a, std::string_view b) { return a.view() == b; }
  friend bool operator==(ModelName a, const std::string& b) { return a.view() == b; }
  friend bool operator==(ModelName a, const char* b) { return a.view() == b; }

 private:
  uint32_t id_ = 0;
};

// Writes the text (test failure messages print names with it).
std::ostream& operator<<(std::ostream& out, ModelName name);

}  // namespace brimwell
