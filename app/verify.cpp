// Counter lines and breakdown lines of the verify command.
#include "app/verify.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <new>
#include <optional>
#include <vector>

#include "core/index/usage_index.h"
#include "core/model/calendar.h"
#include "core/model/report.h"

namespace brimwell {
namespace {

// Wraps the text in double quotes and puts a backslash before each quote or backslash, so a"b
// comes out as "a\"b". Other bytes, line breaks included, pass through unchanged.
void appendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

std::string counterLine(const Snapshot& snapshot, double seconds) {
  return "files " + std::to_string(snapshot.files) + " skipped " +
         std::to_string(snapshot.skipped) + " invalid " + std::to_string(snapshot.invalid) +
         " bytes " + std::to_string(snapshot.readBytes) + " events " +
         std::to_string(snapshot.events.size()) + " seconds " + shortestText(seconds) + "\n";
}

// One line per provider (active windows and 90-day token total), then one per model.
std::string breakdown(const Snapshot& snapshot) {
  const Report report(snapshot.events.span(), 90, std::nullopt, Instant::now(),
                      Calendar::current());
  std::string out;
  for (Provider provider : allProviders) {
    out += rawValue(provider);
    out += " [";
    // A provider without a plan still gets its line, with empty brackets.
    if (const Plan* plan = snapshot.plans.find(provider)) {
      bool first = true;
      for (const WindowLimit& window : plan->active(Instant::now())) {
        if (!first) out += ", ";
        first = false;
        out += '(';
        appendQuoted(out, window.label());
        out += ", " + shortestText(window.used) + ')';
      }
    }
    out += "] ";
    const Totals* totals = report.byProvider.find(provider);
    out += std::to_string(totals ? totals->tokens.total() : 0) + "\n";
  }

  // These point into the report's own map entries, so the report must stay alive and unchanged
  // until the loop below is done.
  std::vector<std::pair<const ModelID*, const Totals*>> models;
  models.reserve(report.models.size());
  for (const auto& [id, totals] : report.models) models.emplace_back(&id, &totals);
  // Only names are compared; entries with equal names keep the order they had in the report.
  std::stable_sort(models.begin(), models.end(),
                   [](const auto& a, const auto& b) { return a.first->name < b.first->name; });
  for (const auto& [id, totals] : models) {
    out += id->name + " " + std::to_string(totals->requests) + " " +
           std::to_string(totals->tokens.total()) + "\n";
  }
  return out;
}

}  // namespace

std::string shortestText(double value) {
  char buffer[64];
  const double magnitude = std::fabs(value);
  // Zero and mid-sized magnitudes are written in plain digits, the rest with an exponent: 0.25
  // gives "0.25", 0.00005 gives "5e-05". NaN and infinity fail these comparisons and take the
  // exponent branch.
  const bool fixed = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0);
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value,
                    fixed ? std::chars_format::fixed : std::chars_format::scientific);
  std::string text(buffer, result.ptr);
  // Whole numbers keep a decimal point, so 3 becomes "3.0".
  if (fixed && text.find('.') == std::string::npos && std::isfinite(value)) text += ".0";
  return text;
}

// Returns 0 once both passes are printed, or 1 at the first one that runs out of memory; what an
// earlier pass printed stays.
int audit(const std::filesystem::path& home, const std::filesystem::path& cache, FILE* out,
          FILE* errors) {
  std::optional<UsageIndex> index;
  try {
    index.emplace(home, cache);
  } catch (const std::bad_alloc&) {
    // Not even the index could be had: the refresh stopped before it found anything.
    std::fprintf(errors, "brimwell: out of memory during %s; the refresh was stopped\n",
                 stageName(RefreshStage::discovery));
    std::fflush(errors);
    return 1;
  }
  // Both passes use the same index, so the second refresh starts from what the first left in it.
  for (int pass = 0; pass < 2; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    const Snapshot snapshot = index->refresh(false);
    // Taken before the breakdown is built, so the printed time covers the refresh alone.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Holds when the refresh succeeded but building the text below runs out of memory.
    RefreshStage stage = RefreshStage::reports;
    if (snapshot.outOfMemory) {
      stage = *snapshot.outOfMemory;
    } else {
      try {
        // The whole text is built before anything is written, so a failed allocation here leaves
        // no partial pass in the output.
        const std::string text = counterLine(snapshot, seconds) + breakdown(snapshot);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fflush(out);
        continue;
      } catch (const std::bad_alloc&) {
      }
    }
    std::fprintf(errors, "brimwell: out of memory during %s; the refresh was stopped\n",
                 stageName(stage));
    std::fflush(errors);
    return 1;
  }
  return 0;
}

}  // namespace brimwell
