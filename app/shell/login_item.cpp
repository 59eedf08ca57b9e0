// Writing, reading and removing the autostart entry.
#include "app/shell/login_item.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/product.h"
#include "app/shell/running_executable.h"

namespace brimwell {
namespace {

// Characters after which an Exec argument must be quoted.
constexpr QStringView kReserved = u" \t\n\"'\\><~|&;$*?#()`";

// The string escapes every value of a desktop entry goes through when it is read.
QString escapedValue(const QString& value) {
  QString escaped;
  for (QChar c : value) {
    if (c == u'\\') {
      escaped += QStringLiteral("\\\\");
    } else if (c == u'\n') {
      escaped += QStringLiteral("\\n");
    } else if (c == u'\t') {
      escaped += QStringLiteral("\\t");
    } else if (c == u'\r') {
      escaped += QStringLiteral("\\r");
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Whether the [Desktop Entry] group of `text` sets `key` to `value`.
bool entrySets(const QString& text, QStringView key, QStringView value) {
  bool inEntryGroup = false;
  for (QStringView line : QStringView(text).split(u'\n')) {
    line = line.trimmed();
    if (line.startsWith(u'[')) {
      inEntryGroup = line == u"[Desktop Entry]";
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (!inEntryGroup || equals < 0) continue;
    if (line.left(equals).trimmed() == key && line.mid(equals + 1).trimmed() == value) return true;
  }
  return false;
}

}  // namespace

QString desktopExecValue(const QString& program) {
  bool quote = program.isEmpty();
  QString argument;
  for (QChar c : program) {
    if (kReserved.contains(c)) quote = true;
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') argument += u'\\';
    if (c == u'%') argument += u'%';
    argument += c;
  }
  if (!quote) return QString(program).replace(u'%', QStringLiteral("%%"));
  return escapedValue(u'"' + argument + u'"');
}

QString autostartEntry(const QString& executable) {
  // TryExec makes an entry whose program was removed (the package uninstalled, the build
  // folder deleted) start nothing, instead of failing at every login.
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Brimwell\n"
             "Icon=%1\n"
             "Exec=%2\n"
             "TryExec=%3\n"
             "X-GNOME-Autostart-enabled=true\n"
             "NoDisplay=false\n"
             "Terminal=false\n")
      .arg(QLatin1String(productID), desktopExecValue(executable), escapedValue(executable));
}

LoginItem::LoginItem() : LoginItem(defaultEntryPath(), runningExecutable()) {}

LoginItem::LoginItem(QString entryPath, QString executable)
    : m_entryPath(std::move(entryPath)), m_executable(std::move(executable)) {}

QString LoginItem::defaultEntryPath() {
  // Honours XDG_CONFIG_HOME when it is absolute, else ~/.config.
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return config + QStringLiteral("/autostart/") + QLatin1String(productID) +
         QStringLiteral(".desktop");
}

bool LoginItem::setEnabled(bool enabled) {
  const QFileInfo entry(m_entryPath);
  if (!enabled) {
    if (!entry.exists() && !entry.isSymLink()) return true;
    return QFile::remove(m_entryPath);
  }
  if (!QDir().mkpath(entry.absolutePath())) return false;
  QSaveFile file(m_entryPath);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(autostartEntry(m_executable).toUtf8());
  return file.commit();
}

LoginItemStatus LoginItem::status() const {
  QFile file(m_entryPath);
  if (!QFileInfo(m_entryPath).isFile() || !file.open(QIODevice::ReadOnly)) {
    return LoginItemStatus::notRegistered;
  }
  const QString text = QString::fromUtf8(file.readAll());
  if (entrySets(text, u"Hidden", u"true") ||
      entrySets(text, u"X-GNOME-Autostart-enabled", u"false")) {
    return LoginItemStatus::notRegistered;
  }
  return LoginItemStatus::enabled;
}

}  // namespace brimwell
