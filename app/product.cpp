// Locations and the version that come with the application's identity.
#include "app/product.h"

#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include "app/state/deferred_settings.h"
#include "core/index/index_cache.h"

namespace brimwell {

std::unique_ptr<QSettings> openPreferences() {
  return std::make_unique<DeferredSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QLatin1String(productID));
}

std::filesystem::path homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr) return entry->pw_dir;
  return "/";
}

std::filesystem::path indexCacheDirectory() {
  const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return std::filesystem::path(QFile::encodeName(root).toStdString()) / productID /
         IndexCache::folderName();
}

void setUpAllocator() {
  // Refresh threads grow their line buffers and decoders to the longest line they meet and
  // give them back afterwards. With glibc's adaptive threshold such blocks soon come from
  // the heap, where freeing them returns nothing to the system; a fixed threshold keeps
  // them mapped, so the memory really goes back.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

void setUpResidentAllocator() {
  setUpAllocator();
  // Two heaps: after the first refresh of a 3 GB home the closed app holds about 100 MiB
  // instead of 104, for a first refresh about 15 % slower (threads share a heap's lock).
  mallopt(M_ARENA_MAX, 2);
}

QString shortVersion(const char* declared) {
  if (declared == nullptr || *declared == '\0') return QStringLiteral("1.0");
  return QString::fromUtf8(declared);
}

QString shortVersion() {
#ifdef BRIMWELL_VERSION
  return shortVersion(BRIMWELL_VERSION);
#else
  return shortVersion(nullptr);
#endif
}

}  // namespace brimwell
