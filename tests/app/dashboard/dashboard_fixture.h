// A store whose refreshes hand out the events a dashboard test sets, on Tuesday, March 4, 2025.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/app/kit/menu_fixture.h"

namespace brimwell::testing {

class DashboardFixture : public MenuFixture {
 protected:
  // The next refresh reads `events`; runs it to its publication.
  void publish(std::vector<Event> events, int64_t skipped = 0, int64_t invalid = 0) {
    index.set(std::move(events), ++m_revision);
    setPlans({}, skipped, invalid);
    refreshAndSettle();
  }

  static Tokens tokens(int64_t input, int64_t output = 0) {
    return Tokens(input, 0, 0, 0, output, 0);
  }

 private:
  uint64_t m_revision = 1;
};

}  // namespace brimwell::testing
