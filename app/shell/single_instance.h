// One running instance per user session: a second start brings the first one forward.
#pragma once

#include <chrono>

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "app/product.h"

namespace brimwell {

// The first process of the session owns the bus name `name` (productID) and serves the
// method present() on the object /app/ashcombe/quillmere, interface
// app.ashcombe.quillmere.Instance, which emits presentRequested(). A later process asks it
// to present itself and should then exit with status 0. Any process of the user's session
// may call present(); the session bus admits no one else. Main thread only.
class SingleInstance : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "app.ashcombe.quillmere.Instance")

 public:
  enum class Role {
    primary,    // this process owns the name: run, and present the window when asked
    secondary,  // another process owns it and was asked to present itself: exit 0
    alone,      // no session bus, or the name cannot be had: run without the guarantee
  };

  explicit SingleInstance(QDBusConnection bus = QDBusConnection::sessionBus(),
                          QString name = QLatin1String(productID), QObject* parent = nullptr);
  ~SingleInstance() override;

  // Decides the role. Waits for the bus (the only wait on it in the program): call it once
  // at startup, before any window exists. A running owner gets `timeout` to answer; one that
  // does not is still taken as running, since a second copy would share its index cache.
  Role claim(std::chrono::milliseconds timeout = std::chrono::seconds(5));

 public slots:
  // Called over the bus by a later start.
  Q_SCRIPTABLE void present();

 signals:
  void presentRequested();

 private:
  enum class Answer { presented, ownerGone, noAnswer };
  Answer askOwnerToPresent(std::chrono::milliseconds timeout);

  QDBusConnection m_bus;
  QString m_name;
  bool m_exported = false;
};

}  // namespace brimwell
