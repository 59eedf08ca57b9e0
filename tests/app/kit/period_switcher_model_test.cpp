// The period switcher: labels, sizes, choosing, and the hover tint.
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "app/kit/period_switcher_model.h"

namespace brimwell {
namespace {

// Bundles a period switcher model with Qt's model tester, which aborts the test when a change
// breaks the item model contract. The tests set options, selection and form through the
// constructor, then read the rows by role name and listen to the signals. Choosing only announces
// a wish and leaves the selection alone, while hovering changes the tint of the rows directly.
struct Switcher {
  Switcher(QList<int> options, int selection, bool compact) {
    model.setOptions(options);
    model.setSelection(selection);
    model.setCompact(compact);
  }
  QVariant at(int row, const char* role) const { return model.value(row, role); }

  PeriodSwitcherModel model;
  // Needs the model's address, so it is declared after it. It exists before the constructor body
  // runs and therefore watches the setters there too.
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST(PeriodSwitcherModelTest, CompactAndFullForms) {
  const Switcher compact({1, 7, 30}, 7, true);
  EXPECT_EQ(compact.model.width(), 194);
  EXPECT_EQ(compact.model.accessibleName(), "Menu bar period");
  EXPECT_EQ(compact.model.rowCount(), 3);
  EXPECT_EQ(compact.at(0, "label"), "Today");
  EXPECT_EQ(compact.at(1, "label"), "7 days");
  EXPECT_TRUE(compact.at(1, "selected").toBool());
  EXPECT_EQ(compact.model.selectedIndex(), 1);
  // The 194 points less 2 at each end leave 190 for three equal options, and the second starts one
  // option width in. In the full form it is (272 - 4) / 4 = 67.
  EXPECT_DOUBLE_EQ(compact.model.selectionX(), 2 + 190.0 / 3);

  const Switcher full({1, 7, 30, 90}, 90, false);
  EXPECT_EQ(full.model.width(), 272);
  EXPECT_EQ(full.model.accessibleName(), "Usage period");
  EXPECT_EQ(full.at(3, "label"), "90 days");
  EXPECT_DOUBLE_EQ(full.model.optionWidth(), 67);
}

TEST(PeriodSwitcherModelTest, ChoosingTheSelectedOptionDoesNothing) {
  Switcher s({1, 7, 30}, 7, true);
  QSignalSpy chosen(&s.model, &PeriodSwitcherModel::chosen);
  s.model.choose(7);
  EXPECT_EQ(chosen.count(), 0);
  s.model.choose(30);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen[0][0].toInt(), 30);
  EXPECT_EQ(s.model.selection(), 7) << "the caller decides what the choice does";
}

TEST(PeriodSwitcherModelTest, HoverTintsOnlyUnselectedOptions) {
  Switcher s({1, 7, 30}, 7, true);
  QSignalSpy changed(&s.model, &QAbstractItemModel::dataChanged);
  s.model.setHovered(30);
  EXPECT_TRUE(s.at(2, "tinted").toBool());
  EXPECT_EQ(changed.count(), 1);
  s.model.setHovered(7);
  EXPECT_FALSE(s.at(1, "tinted").toBool()) << "the selected option shows its capsule only";
  EXPECT_FALSE(s.at(2, "tinted").toBool());
  s.model.setHovered(1);
  // The pointer is already on option 1, so leaving 7 must not clear it.
  s.model.leave(7);
  EXPECT_TRUE(s.at(0, "tinted").toBool()) << "a late exit of another option keeps the tint";
  s.model.leave(1);
  EXPECT_FALSE(s.at(0, "tinted").toBool());
}

}  // namespace
}  // namespace brimwell
