// The interface's colours, each with a light and a dark value, resolved for the appearance.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

#include "app/state/qml_singleton.h"
#include "app/state/store_enums.h"

namespace brimwell {

class Store;

// Every colour of the popover and the dashboard that is not a desktop standard comes from
// here. The appearance is the store's choice, or the desktop's colour scheme when the choice
// is "system"; when either changes every colour changes with it (one `changed` signal), so
// views recolour in place without being rebuilt. Main thread only.
class Palette : public QObject, public QmlSingleton<Palette> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor lowerSurface READ lowerSurface NOTIFY changed)
  Q_PROPERTY(QColor heading READ heading NOTIFY changed)
  Q_PROPERTY(QColor text READ text NOTIFY changed)
  Q_PROPERTY(QColor muted READ muted NOTIFY changed)
  Q_PROPERTY(QColor rule READ rule NOTIFY changed)
  Q_PROPERTY(QColor track READ track NOTIFY changed)
  Q_PROPERTY(QColor selection READ selection NOTIFY changed)
  Q_PROPERTY(QColor claude READ claude NOTIFY changed)
  Q_PROPERTY(QColor codex READ codex NOTIFY changed)
  // Desktop standards the views also use: the primary foreground (black or white), the
  // secondary and tertiary label colours, the warning orange and the accent of controls.
  Q_PROPERTY(QColor primary READ primary NOTIFY changed)
  Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
  Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
  Q_PROPERTY(QColor orange READ orange NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent NOTIFY changed)
  // The stub of an empty bar: the secondary colour at 28 % opacity.
  Q_PROPERTY(QColor emptyBar READ emptyBar NOTIFY changed)

 public:
  // Follows `store`'s appearance, which must outlive the palette.
  explicit Palette(const Store& store, QObject* parent = nullptr);

  // The desktop's colour scheme, for the "system" appearance; the shell sets it at start
  // and whenever the desktop switches.
  void setSystemDark(bool dark);
  bool systemDark() const { return m_systemDark; }

  bool dark() const { return m_dark; }
  QColor surface() const { return pick(0xFAFBFD, 0x192339); }
  QColor lowerSurface() const { return pick(0xFAFBFD, 0x1C2231); }
  QColor heading() const { return pick(0x101622, 0xF5F8FE); }
  QColor text() const { return pick(0x15181E, 0xF5F8FE); }
  QColor muted() const { return pick(0x58606C, 0xC0C6D3); }
  QColor rule() const { return pick(0xDDE1E8, 0x394356); }
  QColor track() const { return pick(0xE9EBEF, 0x333C4D); }
  QColor selection() const { return pick(0xFFFFFF, 0x505668); }
  QColor claude() const { return pick(0xF18050, 0xFF9463); }
  QColor codex() const { return pick(0x0A84FF, 0x3898FF); }
  QColor primary() const { return pick(0x000000, 0xFFFFFF); }
  QColor secondary() const;
  QColor tertiary() const;
  QColor emptyBar() const;
  QColor orange() const { return pick(0xFF9500, 0xFF9F0A); }
  QColor accent() const { return pick(0x007AFF, 0x0A84FF); }

  // The colour of a provider's meters, bars and mark.
  Q_INVOKABLE QColor provider(brimwell::qml::ProviderEnum::Value provider) const;

 signals:
  void changed();

 private:
  QColor pick(QRgb light, QRgb dark) const { return QColor(m_dark ? dark : light); }
  void resolve();

  const Store& m_store;
  bool m_systemDark = false;
  bool m_dark = false;
};

}  // namespace brimwell
