// Reading and writing the preference keys through QSettings.
#include "app/state/preferences.h"

#include <climits>

#include <QSettings>
#include <QStringList>

namespace brimwell {
namespace {

bool isIntegral(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

}  // namespace

// QSettings' file format keeps no types: a number written in an earlier run reads back as
// text. So a text holding a plain integer counts as that integer, and any other text or
// type as none.
std::optional<long long> Preferences::integer(const char* key) const {
  const QVariant value = m_settings.value(key);
  if (isIntegral(value)) return value.toLongLong();
  if (value.typeId() == QMetaType::QString) {
    bool ok = false;
    const long long parsed = value.toString().toLongLong(&ok);
    if (ok) return parsed;
  }
  return std::nullopt;
}

// Booleans come back as "true" or "false" texts from the file; numbers count as true when
// not zero.
bool Preferences::boolean(const char* key, bool absent) const {
  const QVariant value = m_settings.value(key);
  if (!value.isValid()) return absent;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  if (isIntegral(value)) return value.toLongLong() != 0;
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"yes") return true;
    bool ok = false;
    const long long number = text.toLongLong(&ok);
    return ok && number != 0;
  }
  return false;
}

AppearanceMode Preferences::appearance() const {
  return appearanceFromRaw(m_settings.value("appearance").toString().toStdString());
}

void Preferences::setAppearance(AppearanceMode mode) {
  m_settings.setValue("appearance", QString::fromUtf8(rawValue(mode)));
}

MenuPeriod Preferences::menuPeriod() const {
  return menuPeriodFromRaw(integer("menuRange").value_or(0)).value_or(MenuPeriod::today);
}

void Preferences::setMenuPeriod(MenuPeriod period) {
  m_settings.setValue("menuRange", rawValue(period));
}

std::optional<Period> Preferences::range() const {
  return periodFromRaw(integer("range").value_or(0));
}

void Preferences::setRange(Period period) { m_settings.setValue("range", rawValue(period)); }

int Preferences::bar() const {
  const auto mode = integer("bar");
  if (!mode || *mode < INT_MIN || *mode > INT_MAX) return 1;
  return static_cast<int>(*mode);
}

void Preferences::setBar(int mode) { m_settings.setValue("bar", mode); }

bool Preferences::used() const { return boolean("used"); }

void Preferences::setUsed(bool used) { m_settings.setValue("used", used); }

bool Preferences::manual() const { return boolean("manual"); }

void Preferences::setManual(bool manual) { m_settings.setValue("manual", manual); }

int Preferences::notifyAt() const {
  const auto threshold = integer("notifyAt");
  for (int offered : kNotificationThresholds) {
    if (threshold == offered) return offered;
  }
  return kDefaultNotificationThreshold;
}

void Preferences::setNotifyAt(int threshold) { m_settings.setValue("notifyAt", threshold); }

bool Preferences::notifyResets() const { return boolean("notifyResets", true); }

void Preferences::setNotifyResets(bool notify) { m_settings.setValue("notifyResets", notify); }

std::vector<NotificationKey> Preferences::notified() const {
  std::vector<NotificationKey> keys;
  for (const QString& text : m_settings.value("notified").toStringList()) {
    if (auto key = NotificationKey::parse(text.toStdString())) keys.push_back(std::move(*key));
  }
  return keys;
}

void Preferences::setNotified(const std::vector<NotificationKey>& keys) {
  QStringList texts;
  for (const NotificationKey& key : keys) texts << QString::fromStdString(key.text());
  // An empty list reads back as one empty text from the file; no list at all is cleaner.
  if (texts.isEmpty()) {
    m_settings.remove("notified");
  } else {
    m_settings.setValue("notified", texts);
  }
}

}  // namespace brimwell
