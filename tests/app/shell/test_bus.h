// A fixture for tests that need the private test bus, with named connections to it.
#pragma once

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>

namespace brimwell::testing {

// Skips unless the test runs under tests/support/run-on-test-bus.sh, so these tests never
// reach a real session bus. Each connection() is a peer of its own on that bus, dropped
// (with the names it owns) after the test.
class BusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qgetenv("BRIMWELL_TEST_BUS") != "1") {
      GTEST_SKIP() << "needs the private test bus: run by the shell_bus_tests CTest test";
    }
  }
  void TearDown() override {
    for (const QString& name : m_connections) QDBusConnection::disconnectFromBus(name);
  }

  // A new connection to the test bus, as a separate peer named `role` in failure messages.
  QDBusConnection connection(const QString& role) {
    const QString name = QStringLiteral("%1-%2").arg(role).arg(++m_counter);
    m_connections << name;
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    EXPECT_TRUE(bus.isConnected()) << role.toStdString();
    return bus;
  }

  // Calls a method and waits for the answer while serving this thread's bus objects, which
  // may be the ones answering.
  static QDBusMessage call(QDBusConnection& bus, const QString& service, const QString& path,
                           const QString& interface, const QString& method,
                           const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return bus.call(message, QDBus::BlockWithGui, 5000);
  }

 private:
  QStringList m_connections;
  int m_counter = 0;
};

}  // namespace brimwell::testing
