// The folder and file a CSV export proposes.
#include "app/dashboard/export_location.h"

#include <QDir>
#include <QStandardPaths>

namespace brimwell {

QUrl ExportLocation::folder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return QUrl::fromLocalFile(folder);
}

QUrl ExportLocation::proposal(const QString& name) {
  return QUrl::fromLocalFile(QDir(folder().toLocalFile()).filePath(name));
}

}  // namespace brimwell
