// The XEmbed fallback: its tooltip, its icon and where a click says it happened.
#include "app/shell/tray_icon_item.h"

#include <QCursor>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brimwell {
namespace {

// Feeds a TrayIconItem a summary, an icon and clicks, and checks what reaches the QSystemTrayIcon
// behind it and what the item signals in return. The clicks are that icon's own signal emitted by
// hand, so no real tray has to deliver them.
TEST(TrayIconItemTest, ShowsTheTooltipLinesAndNoText) {
  TrayIconItem item;
  StatusSummary summary;
  summary.title = " 12.3K";
  summary.tooltip = QStringList{"12,345 tokens today", "Claude Code · no data", "Codex · no data"};
  item.setSummary(summary);
  EXPECT_EQ(item.trayIcon().toolTip(),
            "12,345 tokens today\nClaude Code · no data\nCodex · no data");
  EXPECT_FALSE(item.showsText());
  EXPECT_FALSE(item.trayIcon().icon().isNull()) << "an icon from the start, or the slot is empty";
  item.setIcon(StatusIcon(Qt::black));
  EXPECT_FALSE(item.trayIcon().icon().isNull());
}

TEST(TrayIconItemTest, EveryKindOfClickActivatesAtTheCursorWhenTheGeometryIsUnknown) {
  TrayIconItem item;
  QSignalSpy activations(&item, &StatusItem::activated);
  QCursor::setPos(QPoint(640, 12));
  // Read back, not taken to be (640, 12), since a platform may leave the cursor where it was.
  const QPoint cursor = QCursor::pos();
  QSystemTrayIcon* tray = const_cast<QSystemTrayIcon*>(&item.trayIcon());
  for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::Context,
                      QSystemTrayIcon::MiddleClick, QSystemTrayIcon::DoubleClick}) {
    emit tray->activated(reason);
  }
  // Four reasons were emitted, so one of them, DoubleClick, must add no activation.
  ASSERT_EQ(activations.count(), 3) << "a double click's first press already opened it";
  for (const auto& arguments : activations) EXPECT_EQ(arguments.at(0).toPoint(), cursor);
}

}  // namespace
}  // namespace brimwell
