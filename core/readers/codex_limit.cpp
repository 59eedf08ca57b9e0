// Codex rate limits as a plan of windows.
#include "core/readers/codex_limit.h"

#include <array>
#include <string_view>
#include <utility>

namespace brimwell {
namespace {

// Plan codes as Codex writes them (compared in lower case), and the names people know.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kPlanNames{{
    {"prolite", "Pro Lite"},
    {"pro_lite", "Pro Lite"},
    {"pro", "Pro"},
    {"plus", "Plus"},
    {"team", "Team"},
    {"business", "Business"},
    {"enterprise", "Enterprise"},
    {"edu", "Edu"},
    {"free", "Free"},
}};

// Lowers only ASCII letters of `text`; `lower` must already be in lower case, or it cannot match.
bool equalsLowered(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// Codes match whole, so "pro" never catches "prolite". The returned view points at a literal and
// stays valid.
std::optional<std::string_view> planName(std::optional<std::string_view> planType) {
  if (!planType) return std::nullopt;
  for (const auto& [code, name] : kPlanNames) {
    if (equalsLowered(*planType, code)) return name;
  }
  return std::nullopt;
}

}  // namespace

// A missing counter or reset passes through as absent, and `make` then refuses the window.
std::optional<WindowLimit> CodexLimit::Part::window() const {
  std::optional<Instant> reset;
  if (resetsAt) reset = Instant::fromUnix(*resetsAt);
  return WindowLimit::make(windowMinutes, usedPercent, reset);
}

std::optional<Plan> CodexLimit::plan(Instant at) const {
  Plan plan{.name = std::nullopt, .observed = at, .windows = {}};
  if (!writePlan(plan, at)) return std::nullopt;
  return plan;
}

// Both refusals come before the first write, so on false `out` keeps its earlier contents.
bool CodexLimit::writePlan(Plan& out, Instant at) const {
  // An absent id is accepted; only a different one is refused.
  if (limitId && *limitId != "codex") return false;
  std::optional<WindowLimit> first = primary ? primary->window() : std::nullopt;
  std::optional<WindowLimit> second = secondary ? secondary->window() : std::nullopt;
  if (!first && !second) return false;
  out.observed = at;
  // Written over the windows already there, most often the same two.
  size_t count = 0;
  // `count` advances only for valid windows, so a lone secondary lands at index 0.
  for (std::optional<WindowLimit>* window : {&first, &second}) {
    if (!*window) continue;
    if (count < out.windows.size()) {
      out.windows[count] = std::move(**window);
    } else {
      out.windows.push_back(std::move(**window));
    }
    ++count;
  }
  // Drops leftovers of a reused plan: two windows before and one now leaves one.
  out.windows.resize(count);
  if (const auto name = planName(planType)) {
    // An equal name is left alone, sparing the string a rewrite.
    if (out.name != *name) out.name = *name;
  } else {
    // An absent or unlisted plan type must clear the name, or a reused plan would keep the
    // previous one.
    out.name.reset();
  }
  return true;
}

}  // namespace brimwell
