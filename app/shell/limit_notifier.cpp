// Running the limit notification decision against the store and sending what is due.
#include "app/shell/limit_notifier.h"

#include "app/shell/notification_sender.h"
#include "app/state/limit_notifications.h"
#include "app/state/preferences.h"
#include "app/state/store.h"

namespace brimwell {

LimitNotifier::LimitNotifier(Store& store, QSettings& preferences, NotificationSender& sender,
                             std::function<Calendar()> calendar, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_preferences(preferences),
      m_sender(sender),
      m_calendar(std::move(calendar)) {
  for (auto signal : {&Store::snapshotChanged, &Store::nowChanged, &Store::notifyAtChanged,
                      &Store::notifyResetsChanged}) {
    connect(&m_store, signal, this, &LimitNotifier::schedule);
  }
}

void LimitNotifier::schedule() {
  // A refresh publishes a new snapshot and a new `now` one after the other: decide once, on
  // both.
  if (m_scheduled) return;
  m_scheduled = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_scheduled = false;
        check();
      },
      Qt::QueuedConnection);
}

void LimitNotifier::check() {
  Preferences preferences(m_preferences);
  const std::vector<NotificationKey> sent = preferences.notified();
  const ProviderMap<Plan> none;
  const ProviderMap<Plan>& plans = m_store.snapshot() ? m_store.snapshot()->plans : none;
  const NotificationDecision decision = notificationsDue(
      plans, sent, m_store.now(), {m_store.notifyAt(), m_store.notifyResets(), m_store.used()},
      m_calendar ? m_calendar() : m_store.calendar());
  // Stored before anything is shown: a notification must never come twice, even if showing
  // it were to end the program.
  if (decision.keysChanged) preferences.setNotified(decision.keys);
  for (const LimitNotification& notification : decision.due) {
    m_sender.send({QString::fromStdString(notification.key.window()),
                   QString::fromStdString(notification.summary),
                   QString::fromStdString(notification.body), notification.critical});
  }
  m_store.setNextNotificationCheck(nextNotificationChange(plans, decision.keys, m_store.now()));
}

}  // namespace brimwell
