// Resolving the appearance the colours are drawn in.
#include "app/kit/palette.h"

#include "app/state/store.h"

namespace brimwell {

// Folds the store's appearance and the desktop's scheme into one dark flag that the colour getters
// read. Both inputs run through resolve(), which signals only when the flag flips.
Palette::Palette(const Store& store, QObject* parent) : QObject(parent), m_store(store) {
  connect(&store, &Store::appearanceChanged, this, &Palette::resolve);
  resolve();
}

void Palette::setSystemDark(bool dark) {
  if (dark == m_systemDark) return;
  m_systemDark = dark;
  resolve();
}

QColor Palette::secondary() const {
  QColor color = primary();
  color.setAlphaF(m_dark ? 0.55 : 0.5);
  return color;
}

QColor Palette::tertiary() const {
  QColor color = primary();
  color.setAlphaF(m_dark ? 0.25 : 0.26);
  return color;
}

QColor Palette::emptyBar() const {
  QColor color = secondary();
  // Scales the alpha already set: 0.55 × 0.28 = 0.154 when dark, 0.5 × 0.28 = 0.14 when light.
  color.setAlphaF(color.alphaF() * 0.28);
  return color;
}

QColor Palette::provider(qml::ProviderEnum::Value provider) const {
  return provider == qml::ProviderEnum::Codex ? codex() : claude();
}

void Palette::resolve() {
  bool dark = m_systemDark;
  if (m_store.appearance() == AppearanceMode::light) dark = false;
  if (m_store.appearance() == AppearanceMode::dark) dark = true;
  // Going from "system" to dark on a dark desktop alters no colour, so nothing is emitted.
  if (dark == m_dark) return;
  m_dark = dark;
  emit changed();
}

}  // namespace brimwell
