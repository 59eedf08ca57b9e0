// The serial queue as a QThread with its own event loop.
#include "app/state/serial_queue.h"

namespace brimwell {

SerialQueue::SerialQueue(const QString& label) : m_context(new QObject) {
  m_thread.setObjectName(label);
  m_context->moveToThread(&m_thread);
  m_thread.start();
}

SerialQueue::~SerialQueue() {
  m_thread.quit();
  m_thread.wait();
  delete m_context;  // the thread has ended; items never started are discarded with it
}

void SerialQueue::submit(std::function<void()> work) {
  QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}

}  // namespace brimwell
