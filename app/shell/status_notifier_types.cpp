// Converting icon images to the status notifier protocol and marshalling its structures.
#include "app/shell/status_notifier_types.h"

#include <QDBusMetaType>
#include <QtEndian>

namespace brimwell {

// Turns icon images into the protocol's bytes and teaches QtDBus to carry the structures. The
// stream operators run when QtDBus marshals a registered type, and a tooltip's images go through
// the image operators in turn.
DBusImage dbusImage(const QImage& source) {
  // Each ARGB32 pixel is one 32-bit number in host byte order, not premultiplied by alpha.
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  DBusImage result{image.width(), image.height(), {}};
  // Four bytes a pixel: 22 by 22 gives 1936; a null image gives none.
  result.pixels.resize(qsizetype(image.width()) * image.height() * 4);
  uchar* out = reinterpret_cast<uchar*>(result.pixels.data());
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
    // 0x80FF0000 becomes the bytes 80 FF 00 00 on any host.
    for (int x = 0; x < image.width(); ++x, out += 4) qToBigEndian(row[x], out);
  }
  return result;
}

void registerStatusNotifierTypes() {
  // The static's initializer runs once, so later calls do nothing.
  static const bool registered = [] {
    qDBusRegisterMetaType<DBusImage>();
    qDBusRegisterMetaType<DBusImageList>();
    qDBusRegisterMetaType<DBusToolTip>();
    return true;
  }();
  (void)registered;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusImage& image) {
  argument.beginStructure();
  // The order of the fields is the wire format; reading must follow it.
  argument << image.width << image.height << image.pixels;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusImage& image) {
  argument.beginStructure();
  argument >> image.width >> image.height >> image.pixels;
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusToolTip& toolTip) {
  argument.beginStructure();
  argument << toolTip.iconName << toolTip.images << toolTip.title << toolTip.text;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusToolTip& toolTip) {
  argument.beginStructure();
  argument >> toolTip.iconName >> toolTip.images >> toolTip.title >> toolTip.text;
  argument.endStructure();
  return argument;
}

}  // namespace brimwell
