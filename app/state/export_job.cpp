// Writing an export atomically with QSaveFile.
#include "app/state/export_job.h"

#include <QSaveFile>

#include "app/state/usage_csv.h"

namespace brimwell {

bool ExportJob::writeTo(const QString& path) const {
  const std::string text = csv(events.span(), start, finish, provider, calendar);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto size = static_cast<qint64>(text.size());
  if (file.write(text.data(), size) != size) {
    file.cancelWriting();
    return false;
  }
  // Flushes, syncs and renames over the target; on failure the temporary file is removed.
  return file.commit();
}

}  // namespace brimwell
