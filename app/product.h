// The application's identity: the name its files and desktop entries share, and its version.
#pragma once

#include <filesystem>
#include <memory>

class QSettings;

#include <QString>

namespace brimwell {

// The application identifier. It names the index cache's folder, the preferences file and
// the desktop and autostart entries, so it must never change between versions.
inline constexpr char productID[] = "app.ashcombe.quillmere";

// The user's preferences: one file named after productID in the user's configuration
// folder ($XDG_CONFIG_HOME/app.ashcombe.quillmere.conf).
std::unique_ptr<QSettings> openPreferences();

// The user's home folder, whose tools' logs are read: $HOME, else the password database's
// entry, else "/". Every mode of the program reads the same one.
std::filesystem::path homeDirectory();

// Where the interface keeps its index cache: the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache), then productID, then the cache format's folder ("index-v3"). Only computes the
// path; creates nothing.
std::filesystem::path indexCacheDirectory();

// Sets up the C library's allocator as every process of the program wants it, first thing in
// main, before any thread starts.
void setUpAllocator();

// setUpAllocator(), and fewer heaps for the process that stays resident all day: glibc gives
// each refresh thread a heap of its own, and the long-lived pieces a refresh leaves (file
// states, the session tree) keep pages of every one of them resident for good.
void setUpResidentAllocator();

// The short version the build declares (CMake's PROJECT_VERSION), as the settings' footer
// shows it.
QString shortVersion();
// `declared`, or "1.0" when it is absent or empty: what a build without a version calls itself.
QString shortVersion(const char* declared);

}  // namespace brimwell
