// Reading the colour scheme from the desktop portal, with the palette as the fallback.
#include "app/shell/color_scheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace brimwell {
namespace {

// Keeps two values, dark and reduceMotion, current from the desktop portal and the application
// palette. The constructor takes a first answer from the palette, subscribes to the portal's
// changes and asks for both settings. Replies and later change signals meet in apply(), which
// stores the scheme or the motion setting. Scheme values and palette changes then go through
// update(), the one place that weighs portal against palette after construction and emits
// darkChanged().
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimations = QStringLiteral("enable-animations");

constexpr uint kPreferDark = 1;
constexpr uint kPreferLight = 2;

// Read answers a variant holding the value, which some portal versions wrap once more.
QVariant unwrapped(QVariant value) {
  // A loop rather than a single test, so a value wrapped once, twice or not at all comes out the
  // same.
  while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

bool paletteIsDark() {
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace

ColorScheme::ColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
  // Set directly, without a signal: nobody can be connected to the object yet.
  m_dark = paletteIsDark();
  // The application hears of every palette change; the signal for it is deprecated.
  qApp->installEventFilter(this);
  // The event filter is already installed here, so without a bus the palette is still followed.
  if (!m_bus.isConnected()) return;
  // Naming the service makes the bus deliver only the portal's own signals.
  m_bus.connect(kPortal, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  // Asked after subscribing, so that a change made between the two steps still arrives as a
  // signal.
  read(kAppearance, kColorScheme);
  read(kInterface, kAnimations);
}

void ColorScheme::read(const QString& group, const QString& key) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, QStringLiteral("Read"));
  call << group << key;
  // The watcher is a child of this object, so a reply still pending at destruction is dropped with
  // it.
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, group, key](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *finished;
            // No portal, or a portal without the setting: the fallback stays.
            if (reply.isValid()) apply(group, key, reply.value().variant());
          });
}

void ColorScheme::onSettingChanged(const QString& group, const QString& key,
                                   const QDBusVariant& value) {
  apply(group, key, value.variant());
}

void ColorScheme::apply(const QString& group, const QString& key, const QVariant& value) {
  const QVariant v = unwrapped(value);
  if (group == kAppearance && key == kColorScheme) {
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    // A value that does not convert to a number counts as no preference and hands the decision
    // back to the palette.
    m_portalScheme = ok ? scheme : 0;
  } else if (group == kInterface && key == kAnimations &&
             v.metaType() == QMetaType::fromType<bool>()) {
    // Inverted: animations enabled means motion is not reduced. A value of another type than bool
    // never gets here and leaves the setting as it was.
    const bool reduce = !v.toBool();
    if (reduce != m_reduceMotion) {
      m_reduceMotion = reduce;
      emit reduceMotionChanged();
    }
    return;
  } else {
    return;
  }
  update();
}

void ColorScheme::update() {
  // With a palette lightness of 40, a portal value of 2 gives light, while 0 or an unknown 3 falls
  // through to the palette and gives dark.
  const bool dark = m_portalScheme == kPreferDark    ? true
                    : m_portalScheme == kPreferLight ? false
                                                     : paletteIsDark();
  if (dark == m_dark) return;
  m_dark = dark;
  emit darkChanged();
}

bool ColorScheme::eventFilter(QObject* watched, QEvent* event) {
  // While the portal states a preference, update() finds the same answer and emits nothing. The
  // event is passed on, not consumed.
  if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) update();
  return QObject::eventFilter(watched, event);
}

}  // namespace brimwell
