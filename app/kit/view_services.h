// What every QML engine of the application needs before it loads a view.
#pragma once

#include <QString>

class QQmlEngine;

#include "app/kit/motion.h"
#include "app/kit/palette.h"

namespace brimwell {

class Store;

// Creates the palette and the motion setting for `store` and hands all three to QML as the
// singletons `Store`, `Palette` and `Motion`; sets the interface font and the fallback icon
// theme. One per process, made by the composition root (the application, a test, the
// picture tool) after the QGuiApplication and before any QML engine; it must outlive every
// engine. Main thread only.
class ViewServices {
 public:
  explicit ViewServices(Store& store);
  ~ViewServices();
  ViewServices(const ViewServices&) = delete;
  ViewServices& operator=(const ViewServices&) = delete;

  Palette& palette() { return m_palette; }
  Motion& motion() { return m_motion; }

  // The address of a view of the module: qrc:/Brimwell/<name>.qml.
  static QString viewUrl(const QString& name);
  // Lets `engine` find the module's views by `import Brimwell` from anywhere, which the views
  // themselves (in the module's own folder) need not. Call before loading QML into it.
  static void prepareEngine(QQmlEngine& engine);

 private:
  Palette m_palette;
  Motion m_motion;
};

}  // namespace brimwell
