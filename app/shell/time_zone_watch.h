// Notices when the system's time zone file changes.
#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace brimwell {

// Emits changed() when the system time zone file (/etc/localtime) starts to say something
// else. That file is usually a symbolic link that the system settings replace with a new one
// by renaming over it; a watch on the path follows the link to the zone data, which does not
// change, and a replaced file drops out of the watch. So the folder holding it is watched as
// well, the file is watched again after every change, and a change counts only when the
// link's target or the identity of the file it leads to differs from before. Main thread
// only.
class TimeZoneWatch : public QObject {
  Q_OBJECT

 public:
  explicit TimeZoneWatch(QString path = QStringLiteral("/etc/localtime"),
                         QObject* parent = nullptr);

 signals:
  void changed();

 private:
  void check();
  // The link's target, and the device, inode, size and modification time of the file it
  // leads to; empty when there is no such file.
  QByteArray fingerprint() const;

  QString m_path;
  QFileSystemWatcher m_watcher;
  QByteArray m_fingerprint;
};

}  // namespace brimwell
