// One instance per session: the first owns the name, a later start brings it forward.
#include "app/shell/single_instance.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "tests/app/shell/test_bus.h"

namespace brimwell {
namespace {

using Role = SingleInstance::Role;
using SingleInstanceBusTest = testing::BusTest;

TEST_F(SingleInstanceBusTest, SecondStartAsksTheFirstToPresentItself) {
  // Each instance gets its own connection, so the bus sees separate owners although all of them
  // live in this process.
  SingleInstance first(connection("first"));
  QSignalSpy presented(&first, &SingleInstance::presentRequested);
  ASSERT_EQ(first.claim(), Role::primary);

  SingleInstance second(connection("second"));
  QSignalSpy secondPresented(&second, &SingleInstance::presentRequested);
  EXPECT_EQ(second.claim(), Role::secondary);
  // Checked without waiting: the request must have reached the first instance by the time the
  // second's claim() returns.
  EXPECT_EQ(presented.count(), 1);

  SingleInstance third(connection("third"));
  EXPECT_EQ(third.claim(), Role::secondary);
  EXPECT_EQ(presented.count(), 2);
  // The second instance never owned the name, so the third start must not reach it.
  EXPECT_EQ(secondPresented.count(), 0);
}

TEST_F(SingleInstanceBusTest, NameIsFreeAgainOnceTheFirstHasQuit) {
  // The connection is kept outside the block because it, not the instance object, still holds the
  // name after the object is gone; the unregistering below succeeds only for a current owner.
  QDBusConnection firstBus = connection("first");
  {
    SingleInstance first(firstBus);
    ASSERT_EQ(first.claim(), Role::primary);
  }
  // What the end of the first process does to its name.
  ASSERT_TRUE(firstBus.unregisterService(QLatin1String(productID)));
  SingleInstance next(connection("next"));
  EXPECT_EQ(next.claim(), Role::primary);
}

TEST_F(SingleInstanceBusTest, AnOwnerThatDoesNotAnswerStillCountsAsRunning) {
  QDBusConnection squatter = connection("squatter");
  ASSERT_TRUE(squatter.registerService(QLatin1String(productID)));  // owns it, serves nothing
  SingleInstance late(connection("late"));
  // A taken name decides the role, whether or not its owner replies; the 500 ms is the limit
  // handed to claim() for this test.
  EXPECT_EQ(late.claim(std::chrono::milliseconds(500)), Role::secondary);
}

TEST_F(SingleInstanceBusTest, UsesTheNameItIsGiven) {
  SingleInstance a(connection("a"), "app.ashcombe.quillmere.TestA");
  SingleInstance b(connection("b"), "app.ashcombe.quillmere.TestB");
  // Both are primary because the names differ; under one shared name the later claim would be
  // secondary.
  EXPECT_EQ(a.claim(), Role::primary);
  EXPECT_EQ(b.claim(), Role::primary);
}

TEST(SingleInstanceTest, WithoutABusItRunsAlone) {
  SingleInstance instance(QDBusConnection(QStringLiteral("never-connected")));
  EXPECT_EQ(instance.claim(), Role::alone);
}

}  // namespace
}  // namespace brimwell
