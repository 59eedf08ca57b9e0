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

bool equalsLowered(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

std::optional<std::string> planName(const std::optional<std::string>& planType) {
  if (!planType) return std::nullopt;
  for (const auto& [code, name] : kPlanNames) {
    if (equalsLowered(*planType, code)) return std::string(name);
  }
  return std::nullopt;
}

}  // namespace

std::optional<WindowLimit> CodexLimit::Part::window() const {
  std::optional<Instant> reset;
  if (resetsAt) reset = Instant::fromUnix(*resetsAt);
  return WindowLimit::make(windowMinutes, usedPercent, reset);
}

std::optional<Plan> CodexLimit::plan(Instant at) const {
  if (limitId && *limitId != "codex") return std::nullopt;
  Plan plan{.name = std::nullopt, .observed = at, .windows = {}};
  plan.windows.reserve(2);
  for (const std::optional<Part>* part : {&primary, &secondary}) {
    if (!*part) continue;
    if (auto window = (*part)->window()) plan.windows.push_back(std::move(*window));
  }
  if (plan.windows.empty()) return std::nullopt;
  plan.name = planName(planType);
  return plan;
}

}  // namespace brimwell
