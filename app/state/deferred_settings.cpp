// Holding back QSettings' write until the changes have settled.
#include "app/state/deferred_settings.h"

#include <QEvent>

namespace brimwell {

DeferredSettings::DeferredSettings(Format format, Scope scope, const QString& organization,
                                   std::chrono::milliseconds delay)
    : QSettings(format, scope, organization) {
  prepare(delay);
}

DeferredSettings::DeferredSettings(const QString& fileName, Format format,
                                   std::chrono::milliseconds delay)
    : QSettings(fileName, format) {
  prepare(delay);
}

void DeferredSettings::prepare(std::chrono::milliseconds delay) {
  m_write.setSingleShot(true);
  m_write.setInterval(delay);
  connect(&m_write, &QTimer::timeout, this, &QSettings::sync);
}

bool DeferredSettings::event(QEvent* event) {
  // QSettings posts itself an update request on the first change after a write and writes
  // when it arrives; taking the request here and writing from the timer instead moves the
  // write behind the frame. Later changes post no request until the write has happened.
  if (event->type() == QEvent::UpdateRequest) {
    m_write.start();
    return true;
  }
  return QSettings::event(event);
}

}  // namespace brimwell
