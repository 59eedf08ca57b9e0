// The status command's three formats, built from the texts the views show.
#include "app/cli/status_report.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "app/kit/provider_limits.h"
#include "app/state/date_text.h"
#include "app/state/limit_text.h"
#include "app/state/menu_period.h"
#include "app/state/number_text.h"
#include "app/state/status_summary.h"
#include "core/model/provider.h"
#include "core/model/report.h"

namespace brimwell {
namespace {

constexpr const char* kIsoDate = "yyyy-MM-dd'T'HH:mm:ssXXX";
// Used only for the note on stale limits in the text format; the JSON times go through iso().
constexpr const char* kFullDate = "MMM d 'at' h:mm a";

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Columns a text takes in a terminal: one per character (code point).
size_t columns(const std::string& utf8) {
  // In UTF-8 every byte after the first of a character has 10 as its top bits, so masking with
  // 0xC0 gives 0x80. Counting the other bytes counts characters: "≥" is three bytes and counts
  // once.
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The comparison keeps the unsigned subtraction from wrapping round; a text wider than the width
// comes back uncut. "Codex" padded to 13 gets 8 spaces.
std::string padded(const std::string& utf8, size_t width) {
  return utf8 + std::string(width > columns(utf8) ? width - columns(utf8) : 0, ' ');
}

// Gives a provider missing from the report a default Totals, so callers need no null check. That
// one is static because a reference to it is returned; the other reference points into the report
// and is valid only as long as it.
const Totals& totalsOf(const Report& report, Provider provider) {
  static const Totals none;
  const Totals* totals = report.byProvider.find(provider);
  return totals ? *totals : none;
}

// ---- text ----------------------------------------------------------------------------------

// "Today  12.3M tokens  ≥ $18.40   (Claude Code 11.9M · Codex 412K)"
std::string headline(const StatusReportInputs& in, const Report& report) {
  // Each provider gets its share in the brackets, including one the report has no entry for.
  std::string line = periodName(in.days) + "  " + amount(report.total.tokens.total()) +
                     " tokens  " + priceText(report.total, false) + "   (";
  bool first = true;
  for (Provider provider : allProviders) {
    if (!first) line += " \u00b7 ";
    first = false;
    line += std::string(displayName(provider)) + ' ' +
            amount(totalsOf(report, provider).tokens.total());
  }
  return line + ")\n";
}

// "Claude Code  5 hours  62% used  resets in 1h 20m", one line per current window, or
// "Codex        no data"; stale data says when it was last reported.
std::string limitLines(const StatusReportInputs& in) {
  struct Row {
    std::string provider, label, value, tail;
  };
  // Rows are gathered before anything is printed because the column widths depend on all of them.
  std::vector<Row> rows;
  for (Provider provider : allProviders) {
    const ProviderLimits limits = ProviderLimits::of(&in.snapshot, provider, in.now);
    const std::string name(displayName(provider));
    if (limits.active.empty()) {
      // The empty value marks a row without a window; both loops below test for it.
      rows.push_back({name, "no data", "", ""});
      continue;
    }
    // Built once per provider and repeated on each of its windows. It is empty for fresh data, so
    // it can be appended without a check.
    const std::string stale =
        limits.stale()
            ? "  (last reported " + formatted(limits.plan->observed, kFullDate, in.now) + ")"
            : "";
    for (const WindowLimit& window : limits.active) {
      rows.push_back({name, window.label(), limitValue(window, in.used),
                      "resets in " + remaining(window.reset, in.now) + stale});
    }
  }
  // A row without a window counts towards the name column only, so "no data" cannot widen the
  // label column of the real windows.
  size_t nameWidth = 0, labelWidth = 0, valueWidth = 0;
  for (const Row& row : rows) {
    nameWidth = std::max(nameWidth, columns(row.provider));
    if (!row.value.empty()) {
      labelWidth = std::max(labelWidth, columns(row.label));
      valueWidth = std::max(valueWidth, columns(row.value));
    }
  }
  std::string out;
  for (const Row& row : rows) {
    // The 2 is the gap between columns: with "Claude Code" (11) as the longest name, labels start
    // after 13 columns. The last text on each line is not padded.
    out += padded(row.provider, nameWidth + 2);
    if (row.value.empty()) {
      out += row.label;
    } else {
      out += padded(row.label, labelWidth + 2) + padded(row.value, valueWidth + 2) + row.tail;
    }
    out += '\n';
  }
  return out;
}

std::string textReport(const StatusReportInputs& in) {
  // The period affects the headline only; the limit lines depend on the snapshot and the time.
  const Report& report = in.reports.of(in.days);
  std::string out = headline(in, report) + limitLines(in);
  if (in.snapshot.incomplete()) out += "Totals may be incomplete.\n";
  return out;
}

// ---- JSON ----------------------------------------------------------------------------------

QString iso(Instant instant) { return text(formatted(instant, kIsoDate)); }

// Tokens split as the CSV columns, and the cost with whether every response had a price.
QJsonObject usage(const Totals& totals) {
  const Tokens& tokens = totals.tokens;
  // The casts select QJsonValue's 64-bit integer constructor, since other integer types can be
  // ambiguous. JSON has no infinity or NaN, so a cost that is not finite becomes 0; "priced" is
  // true only when no tokens lack a price.
  return QJsonObject{
      {"responses", qint64(totals.requests)},
      {"tokens", QJsonObject{{"uncached_input", qint64(tokens.input)},
                             {"cache_reads", qint64(tokens.read)},
                             {"short_cache_writes", qint64(tokens.write)},
                             {"long_cache_writes", qint64(tokens.longWrite)},
                             {"output", qint64(tokens.output)},
                             {"reasoning", qint64(tokens.reasoning)},
                             {"total", qint64(tokens.total())}}},
      {"cost", QJsonObject{{"usd", std::isfinite(totals.dollars) ? totals.dollars : 0.0},
                           {"priced", totals.unknown == 0},
                           {"unpriced_tokens", qint64(totals.unknown)},
                           {"text", text(priceText(totals, false))}}}};
}

QString windowKind(const WindowLimit& window) {
  // A titled window is "model" whatever its length, so this test comes before the minutes.
  if (window.title) return QStringLiteral("model");
  // Lengths must match exactly: 300 is 5 × 60, 1440 is 24 × 60 and 10080 is 7 × 1440. Anything
  // else, such as 301, is "other".
  switch (window.minutes) {
    case 300:
      return QStringLiteral("five_hour");
    case 1440:
      return QStringLiteral("daily");
    case 10080:
      return QStringLiteral("weekly");
    default:
      return QStringLiteral("other");
  }
}

QJsonValue planObject(const StatusReportInputs& in, Provider provider) {
  const ProviderLimits limits = ProviderLimits::of(&in.snapshot, provider, in.now);
  // Null says that no plan is known; a plan without current windows gives an object with an empty
  // "windows" array instead.
  if (!limits.plan) return QJsonValue::Null;
  QJsonArray windows;
  for (const WindowLimit& window : limits.active) {
    // "used" and "left" are both written whatever the setting; only "text" follows in.used.
    windows.append(QJsonObject{{"kind", windowKind(window)},
                               {"label", text(window.label())},
                               {"minutes", qint64(window.minutes)},
                               {"used", window.used},
                               {"left", window.free()},
                               {"text", text(limitValue(window, in.used))},
                               {"resets_at", iso(window.reset)}});
  }
  // Wrapping the name in QJsonValue gives both branches of the conditional one type; a plan
  // without a name is written as null.
  return QJsonObject{
      {"name", limits.plan->name ? QJsonValue(text(*limits.plan->name)) : QJsonValue::Null},
      {"observed", iso(limits.plan->observed)},
      {"stale", limits.stale()},
      {"windows", windows}};
}

std::string jsonReport(const StatusReportInputs& in) {
  const Report& report = in.reports.of(in.days);
  QJsonArray providers;
  for (Provider provider : allProviders) {
    // Starts from the same usage object as the total, so both carry the same fields, then adds
    // what belongs to the provider. QJsonObject keeps its keys sorted, so the order of the inserts
    // does not show in the output.
    QJsonObject entry = usage(totalsOf(report, provider));
    entry.insert("id", text(std::string(rawValue(provider))));
    entry.insert("name", text(std::string(displayName(provider))));
    entry.insert("plan", planObject(in, provider));
    providers.append(entry);
  }
  QJsonObject total = usage(report.total);
  const QJsonObject root{{"version", 1},
                         {"generated", iso(in.now)},
                         {"period", QJsonObject{{"days", in.days},
                                                {"name", text(periodName(in.days))},
                                                {"start", iso(report.start)},
                                                {"end", iso(report.end)}}},
                         {"limits_shown_as", in.used ? "used" : "left"},
                         {"total", total},
                         {"providers", providers},
                         {"incomplete", in.snapshot.incomplete()}};
  // The indented form already ends in a line feed, so none is added here, unlike in waybarReport.
  return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

// ---- waybar --------------------------------------------------------------------------------

// The current window with the highest share used: each provider's first active window, as
// the status item's limit mode picks it.
std::optional<WindowLimit> mostUsed(const StatusReportInputs& in) {
  // The comparison is strict, so on a tie the provider that comes first in allProviders stays. The
  // window is copied out because the limits it was picked from are local to one pass of the loop.
  std::optional<WindowLimit> most;
  for (Provider provider : allProviders) {
    const ProviderLimits limits = ProviderLimits::of(&in.snapshot, provider, in.now);
    if (const WindowLimit* window = limits.first(); window && (!most || window->used > most->used))
      most = *window;
  }
  return most;
}

// Takes the mode as a parameter instead of reading in.bar, so that waybarReport can ask again with
// another one.
StatusSummary summaryFor(const StatusReportInputs& in, int bar) {
  // A named copy, so that the optional handed to statusSummary lives until the call returns.
  const std::optional<Snapshot> snapshot = in.snapshot;
  return statusSummary(StatusInputs{.snapshot = snapshot,
                                    .now = in.now,
                                    .reports = in.reports,
                                    .days = in.days,
                                    .bar = bar,
                                    .used = in.used},
                       [](const QString&) { return 0.0; });
}

std::string waybarReport(const StatusReportInputs& in) {
  // A bar has no icon to stand alone: the icon-only mode, or the limit mode without a
  // current window, shows the token count instead of nothing.
  StatusSummary summary = summaryFor(in, in.bar == 2 ? 2 : 1);
  // A title of blanks only counts as empty. Mode 2 is kept above and every other mode becomes 1,
  // so the retry can change the result only after mode 2.
  if (summary.title.trimmed().isEmpty()) summary = summaryFor(in, 1);
  QJsonObject line{{"text", summary.title.trimmed()},
                   {"tooltip", summary.tooltipText()},
                   {"class", QStringLiteral("ok")}};
  // Without a current window the class stays "ok" and the line has no "percentage" key.
  if (const auto most = mostUsed(in)) {
    // The class is judged by the share used even when limits are shown as left: 92 used is
    // "critical", 75 is "warning" and 74.9 is "ok". The higher limit must be tested first, or 92
    // would stop at "warning".
    line["class"] = most->used >= 90   ? QStringLiteral("critical")
                    : most->used >= 75 ? QStringLiteral("warning")
                                       : QStringLiteral("ok");
    // Follows the setting, unlike the class, and is rounded to a whole number with halves going
    // away from zero, so 62.5 becomes 63.
    line["percentage"] = qint64(std::lround(shownValue(most->used, in.used)));
  }
  // The compact form has no line feed of its own, and the bar reads one object per line.
  return QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() + '\n';
}

}  // namespace

std::string statusReport(const StatusReportInputs& inputs, StatusFormat format) {
  // There is no default label, so a compiler can warn when a format is added without a case. Text
  // leaves the switch to reach the return below.
  switch (format) {
    case StatusFormat::json:
      return jsonReport(inputs);
    case StatusFormat::waybar:
      return waybarReport(inputs);
    case StatusFormat::text:
      break;
  }
  return textReport(inputs);
}

}  // namespace brimwell
