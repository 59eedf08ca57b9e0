// The seam "Open at login" works through: the views receive it from ViewServices.
#pragma once

namespace brimwell {

enum class LoginItemStatus { enabled, notRegistered };

// Registers and unregisters the application to start when the user logs in. The shell's
// LoginItem is the desktop's autostart entry; tests put in their own.
class LoginItemService {
 public:
  virtual ~LoginItemService() = default;
  // Registers (true) or unregisters (false) the item; false when that failed.
  virtual bool setEnabled(bool enabled) = 0;
  // Whether the item is registered now.
  virtual LoginItemStatus status() const = 0;
};

}  // namespace brimwell
