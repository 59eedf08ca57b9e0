// The pieces every view shares: meter geometry, palette, symbols, limit texts, bar outlines.
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QIcon>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/kit/bar_path.h"
#include "app/kit/meter_geometry.h"
#include "app/kit/palette.h"
#include "app/kit/row_list_model.h"
#include "app/kit/symbol_table.h"
#include "app/state/limit_text.h"
#include "app/state/store.h"

namespace brimwell {
namespace {

// Checks the small building blocks in isolation, without any view: each test drives one of them
// with plain numbers and compares exact results. Meters, limit texts and bar outlines are computed
// from their inputs, with emphasis on clamping, rounding and empty shapes. The row model and the
// palette keep state, so their tests also count signals, and the order of the calls matters there
// because every expected count includes the earlier steps.
TEST(MeterGeometryTest, FillAndMarkerAreClamped) {
  struct Case {
    double fraction, fill;
  };
  // With a width of 200, a fraction of 0.3 fills 60. Values outside 0 to 1 stop at the ends, and
  // NaN counts as empty.
  for (const Case c : {Case{0.3, 60}, Case{1.7, 200}, Case{-0.2, 0}, Case{NAN, 0}}) {
    MeterGeometry meter;
    meter.setWidth(200);
    meter.setHeight(4);
    meter.setFraction(c.fraction);
    EXPECT_EQ(meter.fillWidth(), c.fill) << c.fraction;
  }
  MeterGeometry meter;
  meter.setWidth(200);
  meter.setHeight(4);
  EXPECT_FALSE(meter.markerShown());
  QSignalSpy changed(&meter, &MeterGeometry::changed);
  // Zero is a real position, distinct from having no marker at all. The position is clamped to 0
  // to 1, multiplied by the width and reduced by 1: 0.6 gives 120 - 1 = 119, and 2 gives 199.
  meter.setMarker(0);
  EXPECT_TRUE(meter.markerShown());
  EXPECT_EQ(meter.markerX(), -1) << "one point left of the leading edge";
  EXPECT_EQ(meter.markerHeight(), 10) << "3 points out above and below a 4-point bar";
  EXPECT_EQ(meter.markerY(), -3);
  meter.setMarker(0.6);
  EXPECT_EQ(meter.markerX(), 119);
  meter.setMarker(2);
  EXPECT_EQ(meter.markerX(), 199);
  EXPECT_EQ(changed.count(), 3);
  meter.setMarker(2);
  EXPECT_EQ(changed.count(), 3) << "no signal without a change";
}

// A minimal row model for the tests. Q_ENUM makes the role names available at run time, which
// needs Q_OBJECT and, as the class lives in a source file, the .moc include at the end. The using
// declaration lets the tests call setRows.
class NumberRows : public RowListModel {
  Q_OBJECT

 public:
  enum Role { NumberRole = Qt::UserRole + 1, NameRole, AccessibleLabelRole };
  Q_ENUM(Role)

  NumberRows() : RowListModel(QMetaEnum::fromType<Role>()) {}
  using RowListModel::setRows;
};

// A row of a number and its name.
RowListModel::Row numberRow(int number, const char* name) {
  return {{NumberRows::NumberRole, number}, {NumberRows::NameRole, name}};
}

TEST(RowListModelTest, ReportsChangedRowsAndGrowsOrShrinksAtTheEnd) {
  NumberRows rows;
  QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

  rows.setRows({numberRow(1, "one"), numberRow(2, "two")});
  EXPECT_EQ(inserted.count(), 1);
  rows.setRows(
      {numberRow(1, "one"), numberRow(2, "deux"), numberRow(3, "three"), numberRow(4, "four")});
  // Rows are compared by position. Row 0 is equal and stays silent, row 1 has a new name, and rows
  // 2 and 3 are appended with one insertion.
  ASSERT_EQ(changed.count(), 1) << "only the row that changed";
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
  EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{Qt::UserRole + 2}) << "only its name";
  ASSERT_EQ(inserted.count(), 2);
  EXPECT_EQ(inserted[1][1].toInt(), 2);
  EXPECT_EQ(inserted[1][2].toInt(), 3);

  rows.setRows({numberRow(9, "nine")});
  ASSERT_EQ(removed.count(), 1);
  // Going from four rows to one removes 1 to 3 together. Row 0 stays and is reported as changed,
  // which brings the total to 2.
  EXPECT_EQ(removed[0][1].toInt(), 1);
  EXPECT_EQ(removed[0][2].toInt(), 3);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(rows.rowCount(), 1);
  EXPECT_EQ(rows.value(0, "name"), "nine");
  rows.setRows({});
  EXPECT_EQ(rows.rowCount(), 0);
  EXPECT_EQ(reset.count(), 0) << "delegates of unchanged rows stay";
}

TEST(RowListModelTest, NamesRolesAfterTheirEnumAndTakesRowsByRole) {
  NumberRows rows;
  // The names come from the enum: the ending "Role" is dropped and the first letter becomes lower
  // case, so AccessibleLabelRole is read as accessibleLabel. Renaming an enumerator therefore
  // changes the name by which a row's value is looked up.
  EXPECT_EQ(rows.roleNames(),
            (QHash<int, QByteArray>{{NumberRows::NumberRole, "number"},
                                    {NumberRows::NameRole, "name"},
                                    {NumberRows::AccessibleLabelRole, "accessibleLabel"}}));
  QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
  rows.setRows({{{NumberRows::AccessibleLabelRole, "seven"}, {NumberRows::NumberRole, 7}}});
  EXPECT_EQ(rows.value(0, "number"), 7) << "in any order";
  EXPECT_EQ(rows.value(0, "accessibleLabel"), "seven");
  EXPECT_FALSE(rows.value(0, "name").isValid()) << "a role not given";
  EXPECT_FALSE(rows.value(0, "Number").isValid()) << "not a role's name";

  rows.setRows({numberRow(7, "seven")});
  ASSERT_EQ(changed.count(), 1);
  // The number is 7 in both rows and is not listed. The name was added and the label dropped, so
  // both of these are.
  EXPECT_EQ(changed[0][2].value<QList<int>>(),
            (QList<int>{NumberRows::NameRole, NumberRows::AccessibleLabelRole}))
      << "a role left out of the new row has changed too";
  rows.setRows({{{NumberRows::NumberRole, 7},
                 {NumberRows::NameRole, "seven"},
                 {NumberRows::AccessibleLabelRole, QVariant()}}});
  EXPECT_EQ(changed.count(), 1) << "a role left out equals one given no value";
}

TEST(PaletteTest, ResolvesTheAppearanceAndFollowsItsChanges) {
  QTemporaryDir directory;
  QSettings settings(directory.filePath("preferences.ini"), QSettings::IniFormat);
  StoreEnvironment environment;
  environment.home = "/nonexistent-home";
  Store store(std::nullopt, settings, environment);
  Palette palette(store);
  QSignalSpy changed(&palette, &Palette::changed);

  EXPECT_FALSE(palette.dark()) << "system appearance, light desktop";
  EXPECT_EQ(palette.surface(), QColor(0xFA, 0xFB, 0xFD));
  EXPECT_EQ(palette.claude(), QColor(0xF1, 0x80, 0x50));
  palette.setSystemDark(true);
  EXPECT_TRUE(palette.dark());
  EXPECT_EQ(palette.surface(), QColor(0x19, 0x23, 0x39));
  EXPECT_EQ(palette.codex(), QColor(0x38, 0x98, 0xFF));
  EXPECT_EQ(palette.provider(qml::ProviderEnum::Claude), QColor(0xFF, 0x94, 0x63));
  EXPECT_EQ(changed.count(), 1);

  store.setAppearance(AppearanceMode::light);
  EXPECT_FALSE(palette.dark()) << "a forced appearance wins over the desktop";
  EXPECT_EQ(palette.text(), QColor(0x15, 0x18, 0x1E));
  store.setAppearance(AppearanceMode::dark);
  palette.setSystemDark(false);
  EXPECT_TRUE(palette.dark());
  EXPECT_EQ(palette.muted(), QColor(0xC0, 0xC6, 0xD3));
  store.setAppearance(AppearanceMode::system);
  EXPECT_FALSE(palette.dark());
  // Five calls but four signals: turning the desktop light while dark is forced alters nothing
  // visible. Returning to the system appearance then does, because the desktop is light by that
  // time.
  EXPECT_EQ(changed.count(), 4);
}

TEST(SymbolTableTest, EverySymbolHasAPicture) {
  for (const QString& symbol : knownSymbols()) {
    const QIcon icon = symbolIcon(symbol);
    EXPECT_FALSE(icon.isNull()) << symbol.toStdString();
    // An icon can be non-null and still fail to draw, so each one is also rendered at a real size.
    EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << symbol.toStdString();
  }
  EXPECT_TRUE(symbolIcon("no.such.symbol").isNull());
  EXPECT_FALSE(symbolSource("mark.codex")->resource.isEmpty()) << "marks are our own drawings";
}

TEST(LimitTextTest, PercentagesNeverRoundToTheEnds) {
  struct Case {
    double used;
    bool showUsed;
    const char* text;
  };
  // Only exact 0 and 100 may read as the ends. 99.6 would round to 100 and becomes ">99%", while
  // 99.5 used leaves 0.5, shown as "<1%". In the middle, 37.4 used leaves 62.6, which rounds to
  // 63.
  const Case cases[] = {
      {37.4, true, "37% used"},  {37.4, false, "63% left"}, {0.3, true, "<1% used"},
      {99.6, true, ">99% used"}, {100, true, "100% used"},  {100, false, "0% left"},
      {0, true, "0% used"},      {99.5, false, "<1% left"}, {NAN, false, "0% left"},
  };
  for (const Case& c : cases) {
    const WindowLimit limit{300, c.used, {}, {}};
    EXPECT_EQ(limitValue(limit, c.showUsed), c.text) << c.used;
  }
}

TEST(BarPathTest, RoundsOnlyWhatTheShapeAsksFor) {
  EXPECT_EQ(roundedTopBar(QRectF(0, 10, 10, 20), 0), "M 0 30 L 0 10 L 10 10 L 10 30 Z");
  const QString rounded = roundedTopBar(QRectF(0, 10, 10, 20), 3);
  // The left edge now stops at 13, the top of 10 plus the radius of 3, where the curve begins.
  EXPECT_TRUE(rounded.startsWith("M 0 30 L 0 13 C")) << rounded.toStdString();
  EXPECT_TRUE(rounded.endsWith("L 10 30 Z")) << "square bottom corners";
  EXPECT_TRUE(roundedTopBar(QRectF(0, 0, 0, 10), 3).isEmpty());

  // Cuts a segment to a frame 4 wide and 36 high with corner radius 1.6 and returns the outline as
  // path text. An empty result means that nothing of the segment lies inside.
  const auto clipped = [](const QRectF& segment) {
    QPainterPath path;
    addClippedToRoundedFrame(path, segment, QRectF(0, 0, 4, 36), 1.6);
    return svgPathData(path);
  };
  // A short segment at the bottom of a tall rounded frame: round below, square above.
  const QString segment = clipped(QRectF(0, 30, 4, 6));
  // The corner is drawn in short straight steps of 11.25°: the first point is 1.6 - 1.6 · sin
  // 11.25° = 1.288 across and 34.4 + 1.6 · cos 11.25° = 35.969 down.
  EXPECT_TRUE(segment.startsWith("M 1.6 36 L 1.288 35.969 ")) << segment.toStdString();
  EXPECT_TRUE(segment.contains(" L 0.469 35.531 ")) << "45° round the corner circle";
  // The curve meets the straight side at 36 - 1.6 = 34.4, and the top at 30 keeps its square
  // corners.
  EXPECT_TRUE(segment.contains("L 0 34.4 L 0 30 L 4 30 L 4 34.4")) << segment.toStdString();
  EXPECT_TRUE(segment.endsWith("L 2.4 36 Z")) << segment.toStdString();
  // A segment in the straight middle part is a plain rectangle.
  EXPECT_EQ(clipped(QRectF(0, 10, 4, 6)), "M 0 16 L 0 10 L 4 10 L 4 16 Z");
  // This segment starts at 40, below the frame's bottom edge at 36.
  EXPECT_TRUE(clipped(QRectF(0, 40, 4, 6)).isEmpty());
}

}  // namespace
}  // namespace brimwell

#include "shared_pieces_test.moc"
