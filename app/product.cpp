// Locations derived from the application identifier.
#include "app/product.h"

#include <QFile>
#include <QStandardPaths>

namespace brimwell {

std::filesystem::path indexCacheDirectory() {
  const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return std::filesystem::path(QFile::encodeName(root).toStdString()) / productID / "index-v1";
}

}  // namespace brimwell
