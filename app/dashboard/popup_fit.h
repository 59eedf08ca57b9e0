// Where a popover of the window opens so that all of it shows: under its button, above it
// when there is no room below, else wherever inside the window it fits.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace brimwell {

// `anchor`: the button's rectangle in the window; `size`: the popover's; `window`: the
// window's size. The popover wants to stand `gap` under the button, moved `offsetX` to the
// right of the button's left edge. It keeps `margin` from every edge of the window: below the
// button when it fits there, above when it fits there instead, else as near the button as the
// window allows. Horizontally it moves only as far as needed to stay inside. Answers its
// top-left corner relative to the button's, as a popover's position is given. Pure.
QPointF fitPopup(const QRectF& anchor, const QSizeF& size, const QSizeF& window, double offsetX,
                 double gap, double margin);

// fitPopup() for the views.
class PopupFit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE static QPointF place(const QRectF& anchor, const QSizeF& size, const QSizeF& window,
                                   double offsetX, double gap, double margin) {
    return fitPopup(anchor, size, window, offsetX, gap, margin);
  }
};

}  // namespace brimwell
