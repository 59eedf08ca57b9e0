// The one table from symbol names to freedesktop icon names and our own drawings.
#include "app/kit/symbol_table.h"

#include <array>

#include <QDir>
#include <QHash>
#include <QStandardPaths>

namespace brimwell {
namespace {

struct Entry {
  const char* symbol;
  std::array<const char*, 3> themeNames;  // tried in order; null ends the list
  const char* resource;                   // our own drawing, or null
};

// Symbolic (monochrome) names first: the views tint every symbol with a palette colour.
constexpr Entry kTable[] = {
    {"arrow.clockwise", {"view-refresh-symbolic", "view-refresh"}, nullptr},
    {"gearshape", {"emblem-system-symbolic", "preferences-system-symbolic", "configure"}, nullptr},
    {"power", {"system-shutdown-symbolic", "system-shutdown", "application-exit"}, nullptr},
    {"chevron.up", {"go-up-symbolic", "go-up"}, nullptr},
    {"chevron.down", {"go-down-symbolic", "go-down"}, nullptr},
    {"chevron.right", {"go-next-symbolic", "go-next"}, nullptr},
    {"exclamationmark.triangle", {"dialog-warning-symbolic", "dialog-warning"}, nullptr},
    {"clock.badge.exclamationmark", {"appointment-soon-symbolic", "appointment-soon"}, nullptr},
    {"clock.badge.questionmark", {"dialog-question-symbolic", "dialog-question"}, nullptr},
    {"clock", {"document-open-recent-symbolic", "document-open-recent"}, nullptr},
    {"info.circle", {"help-about-symbolic", "dialog-information-symbolic", "help-about"}, nullptr},
    {"square.and.arrow.up", {"send-to-symbolic", "document-export", "document-send"}, nullptr},
    {"arrow.up.arrow.down", {"object-flip-vertical-symbolic", "view-sort"}, nullptr},
    {"xmark.circle.fill",
     {"window-close-symbolic", "edit-clear-symbolic", "window-close"},
     nullptr},
    // No theme has a plain bar chart or a turn-down-right arrow under a standard name.
    {"chart.bar", {}, ":/Brimwell/resources/symbols/chart-bar.svg"},
    {"arrow.turn.down.right", {}, ":/Brimwell/resources/symbols/arrow-turn-down-right.svg"},
    // The provider marks are always our own.
    {"mark.claude", {}, ":/Brimwell/resources/marks/claude.svg"},
    {"mark.codex", {}, ":/Brimwell/resources/marks/codex.svg"},
};

}  // namespace

void prepareIconTheme() {
  // A desktop's platform theme names its icon theme and where themes live; bare platforms
  // (offscreen, minimal, some window managers) name neither, so look where the freedesktop
  // conventions put them and use the fallback theme.
  QStringList paths = QIcon::themeSearchPaths();
  const QStringList dataFolders =
      QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  for (const QString& folder : dataFolders) {
    const QString icons = QDir(folder).filePath(QStringLiteral("icons"));
    if (!paths.contains(icons)) paths << icons;
  }
  QIcon::setThemeSearchPaths(paths);
  // The desktop's theme may lack our names (plain "hicolor" has none of them): ours fills in.
  QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackIconTheme));
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QString::fromLatin1(kFallbackIconTheme));
}

std::optional<SymbolSource> symbolSource(const QString& symbol) {
  for (const Entry& entry : kTable) {
    if (symbol != QLatin1String(entry.symbol)) continue;
    SymbolSource source;
    for (const char* name : entry.themeNames) {
      if (name != nullptr) source.themeNames << QString::fromLatin1(name);
    }
    if (entry.resource != nullptr) source.resource = QString::fromLatin1(entry.resource);
    return source;
  }
  return std::nullopt;
}

QStringList knownSymbols() {
  QStringList names;
  for (const Entry& entry : kTable) names << QString::fromLatin1(entry.symbol);
  return names;
}

QIcon symbolIcon(const QString& symbol) {
  // Looking names up in the themes and parsing a drawing cost far more than copying an icon,
  // and a list makes many symbols of a few names. A theme icon still follows a change of
  // theme by itself.
  static QHash<QString, QIcon> loaded;
  if (const auto found = loaded.constFind(symbol); found != loaded.cend()) return *found;
  const auto source = symbolSource(symbol);
  if (!source) return {};
  static const bool prepared = (prepareIconTheme(), true);
  Q_UNUSED(prepared);
  QIcon icon;
  for (const QString& name : source->themeNames) {
    if (QIcon::hasThemeIcon(name)) {
      icon = QIcon::fromTheme(name);
      break;
    }
  }
  if (icon.isNull() && !source->resource.isEmpty()) icon = QIcon(source->resource);
  loaded.insert(symbol, icon);
  return icon;
}

}  // namespace brimwell
