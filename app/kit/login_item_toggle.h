// What the "Open at login" switch shows after the user flips it.
#pragma once

#include <QString>

#include "app/kit/login_item_service.h"

namespace brimwell {

// Shown under the switch when registering or unregistering failed.
inline constexpr char16_t kLoginItemFailed[] =
    u"Couldn’t update the autostart entry on this computer.";
// Shown when the change went through but the item's state is not the one asked for.
inline constexpr char16_t kLoginItemCheck[] =
    u"Check the autostart entry in your desktop’s settings.";

struct LoginItemChange {
  bool enabled = false;  // what the switch shows now
  QString message;       // the problem to show under the switch; empty: none
};

// The user set the switch, which showed `shown`, to `requested`: registers or unregisters
// the item through `service`. On failure the switch keeps `shown` and tells so; on success
// it shows the item's real status afterwards, with a hint when that is not what was asked.
LoginItemChange toggleLoginItem(LoginItemService& service, bool requested, bool shown);

}  // namespace brimwell
