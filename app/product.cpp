// Locations derived from the application identifier.
#include "app/product.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace brimwell {

std::unique_ptr<QSettings> openPreferences() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QLatin1String(productID));
}

std::filesystem::path indexCacheDirectory() {
  const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return std::filesystem::path(QFile::encodeName(root).toStdString()) / productID / "index-v1";
}

}  // namespace brimwell
