// The store's enumerations as QML sees them: QML wants capitalised keys and registered types.
#pragma once

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "app/state/appearance_mode.h"
#include "app/state/menu_period.h"
#include "core/model/provider.h"

namespace brimwell::qml {

// The menu period; each value is its length in days, as the period switchers offer it.
namespace MenuPeriodEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(MenuPeriod)
enum Value { Today = 1, Week = 7, Month = 30 };
Q_ENUM_NS(Value)
}  // namespace MenuPeriodEnum

namespace AppearanceModeEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(AppearanceMode)
enum Value {
  System = static_cast<int>(AppearanceMode::system),
  Light = static_cast<int>(AppearanceMode::light),
  Dark = static_cast<int>(AppearanceMode::dark),
};
Q_ENUM_NS(Value)
}  // namespace AppearanceModeEnum

namespace ProviderEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(Provider)
enum Value {
  Claude = static_cast<int>(Provider::claude),
  Codex = static_cast<int>(Provider::codex),
};
Q_ENUM_NS(Value)
}  // namespace ProviderEnum

inline MenuPeriodEnum::Value toQml(MenuPeriod period) {
  return static_cast<MenuPeriodEnum::Value>(rawValue(period));
}
inline AppearanceModeEnum::Value toQml(AppearanceMode mode) {
  return static_cast<AppearanceModeEnum::Value>(mode);
}
inline ProviderEnum::Value toQml(Provider provider) {
  return static_cast<ProviderEnum::Value>(provider);
}

// A value that came from QML may be any integer; these accept only the listed ones.
inline std::optional<MenuPeriod> fromQml(MenuPeriodEnum::Value value) {
  return menuPeriodFromRaw(value);
}
inline std::optional<AppearanceMode> fromQml(AppearanceModeEnum::Value value) {
  switch (value) {
    case AppearanceModeEnum::System:
      return AppearanceMode::system;
    case AppearanceModeEnum::Light:
      return AppearanceMode::light;
    case AppearanceModeEnum::Dark:
      return AppearanceMode::dark;
  }
  return std::nullopt;
}
inline std::optional<Provider> fromQml(ProviderEnum::Value value) {
  switch (value) {
    case ProviderEnum::Claude:
      return Provider::claude;
    case ProviderEnum::Codex:
      return Provider::codex;
  }
  return std::nullopt;
}

}  // namespace brimwell::qml
