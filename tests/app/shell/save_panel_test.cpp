// The export's save panel where the desktop offers none of its own: Qt's file dialog, set up as
// a person expects: the name typed at once replaces the proposed one but its extension, Enter
// saves, real buttons, and the usual places beside the folders.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QFileDialog>

#include "app/shell/save_panel.h"

namespace brimwell {
namespace {

// Types `text` into `widget` a character at a time, as a keyboard with any layout does (the
// test library's own typing knows only ASCII).
void type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

class SavePanelTest : public ::testing::Test {
 protected:
  SavePanelTest() { panel.setFolder(QUrl::fromLocalFile(folder.path())); }

  QLineEdit* nameField() const {
    return panel.dialog() ? panel.dialog()->findChild<QLineEdit*>("fileNameEdit") : nullptr;
  }

  // Opens the panel and waits until it takes keys.
  void open() {
    panel.ask("Brimwell-2026-12-10-7d.csv", "Export Usage by Day and Model");
    ASSERT_TRUE(panel.visible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.dialog()));
  }

  QTemporaryDir folder;
  SavePanel panel;
};

TEST_F(SavePanelTest, TypingReplacesTheStemAndEnterSaves) {
  const QString typed[] = {"my-usage-week", "usage #1 50% why?", "März", "sub/week"};
  ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
  for (const QString& name : typed) {
    SCOPED_TRACE(name.toStdString());
    QSignalSpy chosen(&panel, &SavePanel::chosen);
    open();
    EXPECT_EQ(panel.title(), "Export Usage by Day and Model");
    QLineEdit* field = nameField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasFocus()) << "keys go to the name at once";
    EXPECT_EQ(field->selectedText(), "Brimwell-2026-12-10-7d") << "the stem, not the extension";

    type(QApplication::focusWidget(), name);
    // What was typed replaced the stem; the extension stays, as in every save panel.
    EXPECT_EQ(field->text(), name + ".csv");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.visible(); }, 5000));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toUrl(),
              QUrl::fromLocalFile(QDir(folder.path()).filePath(name + ".csv")));
  }
}

TEST_F(SavePanelTest, RealButtonsAndPlaces) {
  QSignalSpy cancelled(&panel, &SavePanel::cancelled);
  open();
  auto* buttons = panel.dialog()->findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QPushButton* save = buttons->button(QDialogButtonBox::Save);
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  ASSERT_NE(save, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(save->isDefault()) << "Enter saves";
  EXPECT_EQ(panel.dialog()->sidebarUrls(), savePanelPlaces());
  EXPECT_TRUE(panel.dialog()->findChild<QWidget*>("newFolderButton")->isVisible());
  cancel->click();
  EXPECT_FALSE(panel.visible());
  EXPECT_EQ(cancelled.count(), 1);
}

TEST(SavePanelPlacesTest, HomeDocumentsDesktopThatExist) {
  const QString home = QDir::homePath();
  QDir(home).mkpath("Documents");
  QDir(home).rmdir("Desktop");
  const QList<QUrl> places = savePanelPlaces();
  ASSERT_FALSE(places.isEmpty());
  EXPECT_EQ(places.first(), QUrl::fromLocalFile(home));
  const QUrl documents = QUrl::fromLocalFile(
      QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
  EXPECT_TRUE(places.contains(documents));
  for (const QUrl& place : places) EXPECT_TRUE(QDir(place.toLocalFile()).exists());
  EXPECT_EQ(places.size(), 2) << "no Desktop folder here";
}

}  // namespace
}  // namespace brimwell
