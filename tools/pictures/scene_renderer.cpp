// Laying a QML item out in a window and grabbing a frame of it.
#include "tools/pictures/scene_renderer.h"

#include <memory>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtMath>

namespace brimwell::pictures {

// Loads the scene's QML, shows it in a temporary window, and lets the event loop settle the layout
// twice, once to measure the item and once at its final size, before grabbing the frame.
QImage render(QQmlEngine& engine, const Scene& scene, QString* error) {
  QStringList warnings;
  QObject::connect(&engine, &QQmlEngine::warnings, &engine, [&](const QList<QQmlError>& list) {
    for (const QQmlError& warning : list) warnings << warning.toString();
  });
  QQmlComponent component(&engine);
  component.setData(scene.qml, QUrl(QStringLiteral("qrc:/Brimwell/%1.qml").arg(scene.file)));
  std::unique_ptr<QObject> object(component.create());
  auto* item = qobject_cast<QQuickItem*>(object.get());
  if (item == nullptr) {
    *error = component.errorString();
    return {};
  }
  QQuickWindow window;
  window.setColor(Qt::transparent);
  // This sets only the visual parent; `object` still owns the item and, being declared earlier,
  // outlives the window.
  item->setParentItem(window.contentItem());
  // Runs before measuring, so a row expanded here counts towards the implicit size.
  if (scene.prepare) scene.prepare(item);
  window.show();
  // Layouts settle over a few polish passes before their implicit sizes are final.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  // Rounds up so that a fractional edge is not cut off: 311.2 becomes 312.
  const QSize size = scene.size.isEmpty()
                         ? QSize(qCeil(item->implicitWidth()), qCeil(item->implicitHeight()))
                         : scene.size;
  item->setSize(size);
  window.resize(size);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QImage image = window.grabWindow();
  QObject::disconnect(&engine, &QQmlEngine::warnings, &engine, nullptr);
  // Warnings raised by `prepare` or during layout also discard the finished frame.
  if (!warnings.isEmpty()) {
    *error = warnings.join(QLatin1Char('\n'));
    return {};
  }
  return image;
}

}  // namespace brimwell::pictures
