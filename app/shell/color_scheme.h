// The desktop's colour scheme and its reduce-motion setting.
#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

namespace brimwell {

// Whether the desktop prefers dark colours, and whether it asks for less motion, from the
// xdg-desktop-portal Settings interface: "color-scheme" of "org.freedesktop.appearance"
// (1 prefer dark, 2 prefer light, 0 no preference) and "enable-animations" of
// "org.gnome.desktop.interface" (false: reduce motion), followed through SettingChanged.
// Without the portal, or with no preference, the application palette decides: a window
// colour of lightness below 128 is dark. Asks the bus asynchronously only; until the portal
// answers the palette decides. Needs a QGuiApplication; main thread only.
class ColorScheme : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

 public:
  explicit ColorScheme(QDBusConnection bus = QDBusConnection::sessionBus(),
                       QObject* parent = nullptr);

  bool dark() const { return m_dark; }
  bool reduceMotion() const { return m_reduceMotion; }

 signals:
  void darkChanged();
  void reduceMotionChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  void read(const QString& group, const QString& key);
  void apply(const QString& group, const QString& key, const QVariant& value);
  void update();

  QDBusConnection m_bus;
  uint m_portalScheme = 0;  // 0: no preference from the portal, or no portal
  bool m_dark = false;
  bool m_reduceMotion = false;
};

}  // namespace brimwell
