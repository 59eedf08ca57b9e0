// A store with plans, counts and events chosen by the test, for the view-model tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <ostream>

#include <QAbstractItemModelTester>
#include <QStringList>

#include "app/kit/row_list_model.h"
#include "core/model/plan.h"
#include "tests/app/state/store_fixture.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '[' << list.join(QStringLiteral("\", \"")).prepend('"').append('"').toStdString() << ']';
}

namespace brimwell::testing {

// A window `used` percent full that resets `resetIn` seconds after `now`.
inline WindowLimit window(int64_t minutes, double used, Instant now, double resetIn,
                          std::optional<std::string> title = std::nullopt) {
  return *WindowLimit::make(minutes, used, Instant{now.seconds + resetIn}, std::move(title));
}

class MenuFixture : public StoreFixture {
 protected:
  MenuFixture() { makeStore(); }

  // The next refresh hands out these plans and counts, dated at the store's clock.
  void setPlans(ProviderMap<Plan> plans, int64_t skipped = 0, int64_t invalid = 0) {
    index.adjust([this, plans, skipped, invalid](Snapshot& snapshot) {
      snapshot.plans = plans;
      snapshot.skipped = skipped;
      snapshot.invalid = invalid;
      snapshot.date = Instant{clock.load()};
    });
  }

  Instant now() const { return Instant{clock.load()}; }

  // A plan observed `age` seconds before now with the given windows.
  Plan plan(std::vector<WindowLimit> windows, double age = 60,
            std::optional<std::string> name = std::nullopt) const {
    return Plan{std::move(name), Instant{now().seconds - age}, std::move(windows)};
  }

  // Checks every list model handed to QML against Qt's model contract while the test runs.
  void check(QAbstractItemModel* model) {
    testers.push_back(std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::Fatal));
  }

  static QVariant at(const RowListModel& model, int row, const char* role) {
    return model.value(row, role);
  }

  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

}  // namespace brimwell::testing
