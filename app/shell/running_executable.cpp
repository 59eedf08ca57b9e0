// Reading the running executable's path from the kernel.
#include "app/shell/running_executable.h"

#include <QCoreApplication>
#include <QFile>

namespace brimwell {

QString executableFromProcessLink(const QString& link) {
  static const QString kReplacedMark = QStringLiteral(" (deleted)");
  if (!link.startsWith(u'/')) return {};
  if (link.endsWith(kReplacedMark)) return link.chopped(kReplacedMark.size());
  return link;
}

QString runningExecutable() {
  const QString executable =
      executableFromProcessLink(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
  return executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable;
}

}  // namespace brimwell
