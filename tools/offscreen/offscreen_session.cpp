// Isolating an offscreen process from the user's home.
#include "tools/offscreen/offscreen_session.h"

#include <QDir>
#include <QFile>

namespace brimwell::tools {

// Creates the temporary folder first, then rewrites this process's environment around it, which
// takes effect only if done before Qt reads these variables.
OffscreenSession::OffscreenSession(int scale)
    : m_folder(QDir::tempPath() + QStringLiteral("/brimwell-offscreen-XXXXXX")) {
  // Without a folder the environment stays as it was, so callers must check valid() before
  // drawing.
  if (!m_folder.isValid()) return;
  const QString root = m_folder.path();
  const QByteArray encoded = QFile::encodeName(root);
  qputenv("HOME", encoded);
  qputenv("XDG_CONFIG_HOME", encoded + "/config");
  qputenv("XDG_CACHE_HOME", encoded + "/cache");
  qputenv("XDG_DATA_HOME", encoded + "/data");
  qputenv("XDG_STATE_HOME", encoded + "/state");
  qputenv("XDG_RUNTIME_DIR", encoded + "/runtime");
  // Of the folders named above, only this one is made here: a runtime directory must exist and be
  // open to its owner alone (0700).
  QDir(root).mkpath(QStringLiteral("runtime"));
  QFile::setPermissions(root + QStringLiteral("/runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("QML_DISABLE_DISK_CACHE", "1");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  // A non-empty factor from the environment wins over the argument; otherwise a scale of 2 is
  // stored as the text "2".
  if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) {
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
  }
}

}  // namespace brimwell::tools
