// Where the limit notifications go: the desktop's notification service, or a test's stand-in.
#pragma once

#include <QObject>
#include <QString>

namespace brimwell {

// One notification as the desktop shows it.
struct DesktopNotification {
  // Notifications of one group replace each other on the screen rather than stack up.
  QString group;
  QString summary;
  QString body;
  bool critical = false;
};

// Shows notifications and says when the user acts on one. Showing never fails to the caller:
// a desktop without a notification service shows nothing. Main thread only.
class NotificationSender : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~NotificationSender() override;

  virtual void send(const DesktopNotification& notification) = 0;

 signals:
  // The user clicked a notification: the quick summary should open.
  void summaryRequested();
  // The user chose "Open Brimwell" on a notification: the window should come forward.
  void windowRequested();
};

}  // namespace brimwell
