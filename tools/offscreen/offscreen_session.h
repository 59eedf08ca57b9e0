// A process that draws views offscreen without touching anything outside a folder of its own.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace brimwell::tools {

// Made before the QGuiApplication: points HOME and the XDG folders into a temporary folder
// (removed again with this object), so nothing the toolkit caches (fonts, shaders, QML) lands
// in the user's home; selects the offscreen platform and the software renderer unless the
// environment names others; renders at `scale` times the pixel density; never caches QML.
class OffscreenSession {
 public:
  explicit OffscreenSession(int scale = 1);

  bool valid() const { return m_folder.isValid(); }
  // The temporary folder, for anything else the process must write.
  QString path() const { return m_folder.path(); }

 private:
  QTemporaryDir m_folder;
};

}  // namespace brimwell::tools
