// The application's identity: the name its cache folder, preferences and desktop entries share.
#pragma once

#include <filesystem>
#include <memory>

class QSettings;

namespace brimwell {

// The application identifier. It names the index cache's folder, the preferences file and
// the desktop and autostart entries, so it must never change between versions.
inline constexpr char productID[] = "app.ashcombe.quillmere";

// The user's preferences: one file named after productID in the user's configuration
// folder ($XDG_CONFIG_HOME/app.ashcombe.quillmere.conf).
std::unique_ptr<QSettings> openPreferences();

// Where the interface keeps its index cache: the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache), then productID, then "index-v1". Only computes the path; creates nothing.
std::filesystem::path indexCacheDirectory();

}  // namespace brimwell
