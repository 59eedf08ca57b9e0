// Claiming the session's bus name, or asking its owner to come forward.
#include "app/shell/single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>

namespace brimwell {
namespace {

const QString kPath = QStringLiteral("/app/ashcombe/quillmere");
const QString kInterface = QStringLiteral("app.ashcombe.quillmere.Instance");

}  // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QString name, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_name(std::move(name)) {}

SingleInstance::~SingleInstance() {
  if (m_exported) m_bus.unregisterObject(kPath);
}

SingleInstance::Role SingleInstance::claim(std::chrono::milliseconds timeout) {
  if (!m_bus.isConnected() || m_bus.interface() == nullptr) return Role::alone;
  // Exported before the name is taken, so that a start racing this one finds the method.
  m_exported = m_bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots);
  // Twice at most: an owner that quit between our request and our call leaves the name free.
  Answer answer = Answer::ownerGone;
  for (int attempt = 0; attempt < 2 && answer == Answer::ownerGone; ++attempt) {
    const auto reply =
        m_bus.interface()->registerService(m_name, QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
      return Role::primary;
    }
    answer = askOwnerToPresent(timeout);
  }
  if (m_exported) m_bus.unregisterObject(kPath);
  m_exported = false;
  // Neither owning the name nor finding its owner: the bus refuses us the name.
  return answer == Answer::ownerGone ? Role::alone : Role::secondary;
}

SingleInstance::Answer SingleInstance::askOwnerToPresent(std::chrono::milliseconds timeout) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(m_name, kPath, kInterface, QStringLiteral("present"));
  call.setAutoStartService(false);
  // A local loop rather than a blocking call: the owner may be served by this very thread
  // (two instances in one test process), and the loop lets it answer.
  QDBusPendingCallWatcher watcher(m_bus.asyncCall(call, int(timeout.count())));
  QEventLoop loop;
  connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
  if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!watcher.isError()) return Answer::presented;
  const QDBusError error = watcher.error();
  if (error.type() == QDBusError::ServiceUnknown ||
      error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
    return Answer::ownerGone;
  }
  return Answer::noAnswer;
}

void SingleInstance::present() { emit presentRequested(); }

}  // namespace brimwell
