// What every QML engine of the application needs before it loads a view.
#pragma once

#include <memory>

#include <QString>

class QQmlEngine;

#include "app/kit/login_item_service.h"
#include "app/kit/motion.h"
#include "app/kit/palette.h"

namespace brimwell {

class Store;

// Creates the palette and the motion setting for `store` and hands all three to QML as the
// singletons `Store`, `Palette` and `Motion`, and `loginItem` to the presenters that QML
// creates; sets the interface font and the fallback icon theme. One per process, made by the
// composition root (the application, a test, the picture tool) after the QGuiApplication and
// before any QML engine; it must outlive every engine. Main thread only.
class ViewServices {
 public:
  ViewServices(Store& store, std::shared_ptr<LoginItemService> loginItem);
  ~ViewServices();
  ViewServices(const ViewServices&) = delete;
  ViewServices& operator=(const ViewServices&) = delete;

  Palette& palette() { return m_palette; }
  Motion& motion() { return m_motion; }
  // The login item of the live ViewServices, for presenters made by QML. Call only while one
  // exists.
  static std::shared_ptr<LoginItemService> loginItem();

  // The address of a view of the module: qrc:/Brimwell/<name>.qml.
  static QString viewUrl(const QString& name);
  // Lets `engine` find the module's views by `import Brimwell` from anywhere, which the views
  // themselves (in the module's own folder) need not. Call before loading QML into it.
  static void prepareEngine(QQmlEngine& engine);

 private:
  Palette m_palette;
  Motion m_motion;
  std::shared_ptr<LoginItemService> m_loginItem;
};

}  // namespace brimwell
