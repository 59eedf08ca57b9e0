// Tells the desktop about the limit windows at the right moment, once.
#pragma once

#include <functional>

#include <QObject>

#include "core/model/calendar.h"

class QSettings;

namespace brimwell {

class NotificationSender;
class Store;

// After every refresh and every tick of the store (and when a notification setting changes)
// it decides which limit notifications are due (notificationsDue) from the store's plans, its
// `now`, the settings and the keys kept in the preferences under "notified", stores the keys
// and hands the due ones to the sender. The keys are read from the preferences each time, so
// a restart goes on where the last run left off. The checks of one turn of the event loop are
// made once. After each it tells the store the next moment something may fall due with the data
// it has (a used-up window's reset, a pace warning), so that an idle store wakes for it. Main
// thread only; `store`, `preferences` and `sender` must outlive it.
class LimitNotifier : public QObject {
  Q_OBJECT

 public:
  // `calendar` writes the times in the texts; absent, the store's (Store::calendar()).
  LimitNotifier(Store& store, QSettings& preferences, NotificationSender& sender,
                std::function<Calendar()> calendar = {}, QObject* parent = nullptr);

  // Decides and sends now.
  void check();

 private:
  void schedule();

  Store& m_store;
  QSettings& m_preferences;
  NotificationSender& m_sender;
  std::function<Calendar()> m_calendar;
  bool m_scheduled = false;
};

}  // namespace brimwell
