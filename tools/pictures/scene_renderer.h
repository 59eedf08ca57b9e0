// Renders a QML view of the application offscreen into an image.
#pragma once

#include <functional>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QObject;
class QQmlEngine;

namespace brimwell::pictures {

struct Scene {
  QString file;     // the PNG's name, "quick-menu.png"
  QByteArray qml;   // the root item, "import Brimwell\nQuickMenu {}"
  QSize size = {};  // the window's size; empty: the root item's implicit size
  // Runs on the created root item before the frame is taken (expanding a row, hovering).
  std::function<void(QObject* root)> prepare = {};
};

// Creates the scene's item in `engine`, lays it out in an offscreen window of the screen's
// pixel density, and grabs one frame. A null image, with `error` set, when the QML fails to
// load or prints a warning.
QImage render(QQmlEngine& engine, const Scene& scene, QString* error);

}  // namespace brimwell::pictures
