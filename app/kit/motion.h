// Whether the interface animates: the desktop's reduce-motion setting, as views read it.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "app/state/qml_singleton.h"

namespace brimwell {

// Views animate their changes unless `reduced` is on; then every change is applied at once.
// The shell sets it from the desktop's accessibility setting where one can be read. Main
// thread only.
class Motion : public QObject, public QmlSingleton<Motion> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool reduced READ reduced WRITE setReduced NOTIFY reducedChanged)

 public:
  // No default constructor: QML would make its own instance instead of the one provided.
  explicit Motion(QObject* parent) : QObject(parent) {}

  bool reduced() const { return m_reduced; }
  void setReduced(bool reduced) {
    if (reduced == m_reduced) return;
    m_reduced = reduced;
    emit reducedChanged();
  }

 signals:
  void reducedChanged();

 private:
  bool m_reduced = false;
};

}  // namespace brimwell
