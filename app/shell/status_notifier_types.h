// The image and tooltip structures of the status notifier protocol and their D-Bus form.
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

namespace brimwell {

// One icon image, D-Bus type (iiay): width, height and the pixels as ARGB32 in network byte
// order (alpha, red, green, blue for each pixel, rows top to bottom).
struct DBusImage {
  int width = 0;
  int height = 0;
  QByteArray pixels;

  friend bool operator==(const DBusImage&, const DBusImage&) = default;
};
using DBusImageList = QList<DBusImage>;

// A tooltip, D-Bus type (sa(iiay)ss): an icon name, icon images, a title and a text.
struct DBusToolTip {
  QString iconName;
  DBusImageList images;
  QString title;
  QString text;

  friend bool operator==(const DBusToolTip&, const DBusToolTip&) = default;
};

// `image` in the protocol's pixel layout.
DBusImage dbusImage(const QImage& image);

// Makes the types known to QtDBus. Idempotent; call before exporting or reading them.
void registerStatusNotifierTypes();

QDBusArgument& operator<<(QDBusArgument& argument, const DBusImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusImage& image);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusToolTip& toolTip);

}  // namespace brimwell

Q_DECLARE_METATYPE(brimwell::DBusImage)
Q_DECLARE_METATYPE(brimwell::DBusToolTip)
