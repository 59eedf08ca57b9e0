// Turns the signals that end a session (SIGTERM at logout, SIGINT, SIGHUP) into an orderly quit.
#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace brimwell {

// A session manager ends the desktop's programs with SIGTERM. Left to its default, the signal
// ends the process on the spot: destructors never run, so settings changed a moment earlier
// and the window's place are never written. While one of these exists, the three signals
// only emit `received()` on the main thread (through a socket pair, the one safe way out of a
// signal handler); the application then quits normally. A second signal of the same kind
// acts as it always would, so a process that cannot quit can still be ended. One instance
// at a time, on the main thread.
class TerminationSignal : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignal(QObject* parent = nullptr);
  ~TerminationSignal() override;

  // False when the socket pair or the handlers could not be set up: the signals keep their
  // default action.
  bool installed() const { return m_notifier != nullptr; }

 signals:
  void received(int signal);

 private:
  void drain();

  QSocketNotifier* m_notifier = nullptr;
};

}  // namespace brimwell
