// The two tracked tools, and a tiny map keyed by them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace brimwell {

enum class Provider : uint8_t { claude, codex };

// Every provider, in the order they are always listed.
inline constexpr std::array<Provider, 2> allProviders{Provider::claude, Provider::codex};

constexpr std::string_view rawValue(Provider provider) {
  return provider == Provider::claude ? "claude" : "codex";
}

// The name shown to people.
constexpr std::string_view displayName(Provider provider) {
  return provider == Provider::claude ? "Claude Code" : "Codex";
}

// Exactly "claude" or "codex" (case-sensitive); anything else is no provider.
constexpr std::optional<Provider> providerFromRaw(std::string_view text) {
  if (text == "claude") return Provider::claude;
  if (text == "codex") return Provider::codex;
  return std::nullopt;
}

// A map from provider to T that holds an entry only for providers that were given one.
// Fixed storage: lookups are an array index, iteration follows `allProviders`.
template <class T>
class ProviderMap {
 public:
  const T* find(Provider p) const { return slot(p) ? &*slot(p) : nullptr; }
  T* find(Provider p) { return slot(p) ? &*slot(p) : nullptr; }
  bool contains(Provider p) const { return slot(p).has_value(); }
  // The entry for p, created with T{} when missing.
  T& operator[](Provider p) {
    auto& s = slot(p);
    if (!s) s.emplace();
    return *s;
  }
  void set(Provider p, T value) { slot(p) = std::move(value); }
  void erase(Provider p) { slot(p).reset(); }
  bool empty() const { return !slots_[0] && !slots_[1]; }
  int size() const { return int(slots_[0].has_value()) + int(slots_[1].has_value()); }

  // Calls f(provider, value) for each entry, in provider order.
  template <class F>
  void forEach(F&& f) const {
    for (Provider p : allProviders) {
      if (const T* v = find(p)) f(p, *v);
    }
  }

  friend bool operator==(const ProviderMap&, const ProviderMap&) = default;

 private:
  std::optional<T>& slot(Provider p) { return slots_[static_cast<size_t>(p)]; }
  const std::optional<T>& slot(Provider p) const { return slots_[static_cast<size_t>(p)]; }
  std::array<std::optional<T>, 2> slots_;
};

}  // namespace brimwell
