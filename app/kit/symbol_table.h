// The symbols the views name, mapped to icons of the desktop's theme or to our own drawings.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace brimwell {

// Where a symbol's picture comes from: the first of `themeNames` that the desktop's icon
// theme (or the fallback theme) has, else our own drawing at `resource`.
struct SymbolSource {
  QStringList themeNames;
  QString resource;  // a qrc path, or empty
};

// The source of a symbol named the way the views name them ("arrow.clockwise",
// "chevron.down", "mark.claude"); nothing for an unknown name.
std::optional<SymbolSource> symbolSource(const QString& symbol);

// Every symbol name the table knows.
QStringList knownSymbols();

// The icon of a symbol: the theme's icon when one of its names exists there, else our own
// drawing; a null icon for an unknown name. Looked up once per name; main thread only.
QIcon symbolIcon(const QString& symbol);

// The icon theme used when the desktop's theme lacks a name (installed with the package).
inline constexpr const char* kFallbackIconTheme = "Adwaita";

// Makes sure icon themes are found where the desktop conventions put them, and that a theme is
// in use, also on platforms without a desktop theme. Done by symbolIcon() on first use; main
// thread only, after the QGuiApplication exists.
void prepareIconTheme();

}  // namespace brimwell
