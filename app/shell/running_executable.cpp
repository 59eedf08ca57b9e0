// Reading the running executable's path from the kernel.
#include "app/shell/running_executable.h"

#include <QCoreApplication>
#include <QFile>

#include "app/cli/interface_launch.h"

namespace brimwell {

QString executableFromProcessLink(const QString& link) {
  static const QString kReplacedMark = QStringLiteral(" (deleted)");
  if (!link.startsWith(u'/')) return {};
  if (link.endsWith(kReplacedMark)) return link.chopped(kReplacedMark.size());
  return link;
}

QString runningExecutable() {
  // Started through the `brimwell` command, this process runs the interface's own executable;
  // a later start goes through the command again, which says where it lives.
  const QString command = qEnvironmentVariable(launcherVariable);
  if (command.startsWith(u'/')) return command;
  const QString executable =
      executableFromProcessLink(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
  return executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable;
}

}  // namespace brimwell
