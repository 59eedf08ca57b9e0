// The popover drawn ahead while closed: its first showing finds everything made.
#include "app/shell/popover.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>

#include "app/kit/store_presenter.h"
#include "app/kit/view_services.h"
#include "app/menu/quick_menu_presenter.h"
#include "app/shell/login_item.h"
#include "tests/app/kit/menu_fixture.h"

namespace brimwell {
namespace {

class PopoverTest : public testing::MenuFixture {
 protected:
  PopoverTest() {
    // The renderer that can draw a window that is not on the screen, as on a machine whose
    // only OpenGL is a software rasteriser.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    views = std::make_unique<ViewServices>(*store, std::make_shared<LoginItem>());
    ViewServices::prepareEngine(engine);
    popover = std::make_unique<Popover>(engine, true);
  }
  ~PopoverTest() override {
    popover.reset();
    views.reset();
  }

  QuickMenuPresenter* menu() const { return popover->window()->findChild<QuickMenuPresenter*>(); }
  QList<StorePresenter*> presenters() const {
    return popover->window()->findChildren<StorePresenter*>();
  }

  std::unique_ptr<ViewServices> views;
  QQmlEngine engine;
  std::unique_ptr<Popover> popover;
};

TEST_F(PopoverTest, DrawnAheadWhileClosedItShowsTheNumbersOfItsFirstShowing) {
  // Made before the first refresh, as it is a moment after the application starts: closed,
  // its presenters only note that the numbers came.
  refreshAndSettle();
  ASSERT_FALSE(menu()->hasSnapshot()) << "closed, it recomputes nothing";

  QSignalSpy drawn(popover->window(), &QQuickWindow::afterRendering);
  ASSERT_TRUE(popover->drawAhead());
  EXPECT_EQ(drawn.count(), 1);
  EXPECT_FALSE(popover->isVisible());
  EXPECT_TRUE(menu()->hasSnapshot()) << "drawn with the numbers that came";
  for (StorePresenter* presenter : presenters()) {
    EXPECT_FALSE(presenter->shown()) << "closed again, it goes back to recomputing nothing";
  }

  popover->toggle();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->window()));
  for (StorePresenter* presenter : presenters()) {
    EXPECT_TRUE(presenter->shown()) << "its presenters follow the window again";
  }
  EXPECT_FALSE(popover->drawAhead()) << "an open popover is on the screen already";
  EXPECT_EQ(drawn.count(), 1 + 1) << "and its first showing drew one frame";
}

}  // namespace
}  // namespace brimwell
