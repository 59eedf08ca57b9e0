// Session-ending signals reach the event loop as a signal to quit, once.
#include "app/shell/termination_signal.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QSignalSpy>

namespace brimwell {
namespace {

TEST(TerminationSignalTest, EachSignalArrivesOnTheEventLoop) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    TerminationSignal termination;
    ASSERT_TRUE(termination.installed());
    QSignalSpy received(&termination, &TerminationSignal::received);
    ASSERT_EQ(::raise(signal), 0);  // the process lives on: the handler took it
    ASSERT_TRUE(received.count() == 1 || received.wait(5000)) << signal;
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toInt(), signal);
  }
}

TEST(TerminationSignalTest, OnlyOneInstanceListens) {
  TerminationSignal first;
  TerminationSignal second;
  EXPECT_TRUE(first.installed());
  EXPECT_FALSE(second.installed());
}

}  // namespace
}  // namespace brimwell
