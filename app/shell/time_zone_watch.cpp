// Watching the time zone file and the folder it lives in.
#include "app/shell/time_zone_watch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace brimwell {

TimeZoneWatch::TimeZoneWatch(QString path, QObject* parent)
    : QObject(parent), m_path(std::move(path)) {
  m_watcher.addPath(QFileInfo(m_path).absolutePath());
  if (QFileInfo::exists(m_path)) m_watcher.addPath(m_path);
  m_fingerprint = fingerprint();
  connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TimeZoneWatch::check);
  connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TimeZoneWatch::check);
}

void TimeZoneWatch::check() {
  // A file replaced by a rename drops out of the watch; a new one at the path is added.
  if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path)) m_watcher.addPath(m_path);
  QByteArray now = fingerprint();
  if (now == m_fingerprint) return;
  m_fingerprint = std::move(now);
  emit changed();
}

QByteArray TimeZoneWatch::fingerprint() const {
  const QByteArray path = QFile::encodeName(m_path);
  QByteArray print;
  char target[4096];
  const ssize_t length = readlink(path.constData(), target, sizeof target);
  if (length > 0) print.append(target, length);
  struct stat info {};
  if (stat(path.constData(), &info) != 0) return print;
  print += '|' + QByteArray::number(quint64(info.st_dev)) + ':' +
           QByteArray::number(quint64(info.st_ino)) + ':' +
           QByteArray::number(qint64(info.st_size)) + ':' +
           QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_mtim.tv_nsec));
  return print;
}

}  // namespace brimwell
