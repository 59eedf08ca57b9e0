// The "Open at login" procedure.
#include "app/kit/login_item_toggle.h"

namespace brimwell {

// Sets the item first and reads its status back only after success, so a failed call returns
// `shown` without asking for the status.
LoginItemChange toggleLoginItem(LoginItemService& service, bool requested, bool shown) {
  if (!service.setEnabled(requested)) {
    return {shown, QString::fromUtf16(kLoginItemFailed)};
  }
  const bool enabled = service.status() == LoginItemStatus::enabled;
  return {enabled, enabled == requested ? QString() : QString::fromUtf16(kLoginItemCheck)};
}

}  // namespace brimwell
