// Writing an export atomically, keeping the reason of a failure.
#include "app/state/export_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "app/state/usage_csv.h"

namespace brimwell {
namespace {

// Writes all of `text`; 0 or the errno of the write that failed.
int writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// A new file with a short name of its own in `folder`, made with the mode the umask allows,
// as every new file; -1 with errno set when none can be made.
int createTemporary(const QByteArray& folder, QByteArray& name) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    name = folder + "/.brimwell-export-" +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

QString exportPath(const QString& chosen) {
  if (chosen.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) return chosen;
  return chosen + QLatin1String(".csv");
}

QString exportFailure(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return QStringLiteral(
          "This folder can\u2019t be written to. Choose another folder and try again.");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return QStringLiteral(
          "There isn\u2019t enough space on the disk. Free some space or choose another "
          "folder, then try again.");
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
    case EISDIR:
      return QStringLiteral(
          "That name can\u2019t be used for a file here. Choose another name and try again.");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("The folder no longer exists. Choose another folder and try again.");
    default:
      return QString::fromUtf8(kExportFailure);
  }
}

int ExportJob::writeTo(const QString& path) const {
  const std::string text = csv(events.span(), start, finish, provider, calendar);
  const QFileInfo target(path);
  const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
  // A folder of that name would otherwise only show at the rename, as a less telling error.
  struct stat existing {};
  const bool exists = ::stat(targetName.constData(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return EISDIR;

  QByteArray temporary;
  const int fd = createTemporary(QFile::encodeName(target.absolutePath()), temporary);
  if (fd < 0) return errno;
  int error = writeAll(fd, text);
  // A file replaced keeps the permissions it had.
  if (error == 0 && exists && ::fchmod(fd, existing.st_mode & 07777) != 0) error = errno;
  // Some file systems only report a full disk when the data reaches it.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.constData(), targetName.constData()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.constData());
  return error;
}

}  // namespace brimwell
