// A background thread that runs submitted work items one at a time, in order.
#pragma once

#include <functional>

#include <QString>
#include <QThread>

namespace brimwell {

class SerialQueue {
 public:
  // Starts the thread; `label` names it (it shows in debuggers and `top -H`).
  explicit SerialQueue(const QString& label);
  // Lets the running work item finish, drops the ones not started, and joins the thread.
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  // Queues `work` to run on the thread after everything submitted before it. Any thread.
  void submit(std::function<void()> work);

 private:
  QThread m_thread;
  QObject* m_context;  // lives on m_thread; work items are delivered to it
};

}  // namespace brimwell
