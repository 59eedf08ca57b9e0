// A login item service for tests: succeeds or fails as told and reports the statuses it is given.
#pragma once

#include <vector>

#include "app/kit/login_item_service.h"

namespace brimwell::testing {

// Reports `before` until the first request, `after` from then on (whether or not the request
// succeeded: a failed change may still have touched the item). Records every request.
class ScriptedLoginItem : public LoginItemService {
 public:
  ScriptedLoginItem(bool succeeds, LoginItemStatus after)
      : ScriptedLoginItem(succeeds, after, after) {}
  ScriptedLoginItem(bool succeeds, LoginItemStatus after, LoginItemStatus before)
      : m_succeeds(succeeds), m_after(after), m_before(before) {}

  bool setEnabled(bool enabled) override {
    requests.push_back(enabled);
    return m_succeeds;
  }
  LoginItemStatus status() const override { return requests.empty() ? m_before : m_after; }

  std::vector<bool> requests;

 private:
  bool m_succeeds;
  LoginItemStatus m_after;
  LoginItemStatus m_before;
};

}  // namespace brimwell::testing
