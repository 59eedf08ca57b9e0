// Signal handlers that hand SIGTERM, SIGINT and SIGHUP to the event loop.
#include "app/shell/termination_signal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace brimwell {
namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The handler's end of the socket pair and the event loop's; -1 while nobody listens.
int writeEnd = -1;
int readEnd = -1;

void onSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(writeEnd, &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
  int ends[2];
  if (writeEnd != -1 ||
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
    return;
  }
  writeEnd = ends[0];
  readEnd = ends[1];
  struct sigaction action {};
  action.sa_handler = &onSignal;
  sigemptyset(&action.sa_mask);
  // Restarted system calls, and the default action back for the next one of the same signal.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
  m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::drain);
}

TerminationSignal::~TerminationSignal() {
  if (m_notifier == nullptr) return;
  for (const int signal : kSignals) std::signal(signal, SIG_DFL);
  delete m_notifier;
  ::close(writeEnd);
  ::close(readEnd);
  writeEnd = readEnd = -1;
}

void TerminationSignal::drain() {
  unsigned char byte = 0;
  while (::read(readEnd, &byte, 1) == 1) emit received(byte);
}

}  // namespace brimwell
