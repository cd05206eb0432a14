/*
 * Drives timers with a clock moved by hand: a step adds milliseconds to a global counter and pumps
 * the application once, and the timers count what that pump delivers. The fixture installs the
 * fake clock before a test and removes it afterwards, which the last test needs because it runs on
 * real time.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/application.h"

namespace {

uint64_t g_fakeNow = 0;
uint64_t fakeClock() { return g_fakeNow; }

// A timer that counts its notifications and runs an optional action.
class CountingTimer : public panekit::TIMER {
 public:
  int count = 0;
  std::function<void()> action;

 protected:
  void timeout() override {
    ++count;
    if (action) action();
  }
};

class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fakeNow = 1000;
    panekit::setTimerClock(fakeClock);
  }
  void TearDown() override { panekit::setTimerClock(nullptr); }
  void advance(uint64_t ms) {
    g_fakeNow += ms;
    app.processPendingMessages();
  }
  panekit::APPLICATION app;
};

}  // namespace

TEST_F(Timers, NotifiesEveryIntervalAndCoalescesMissedOnes) {
  CountingTimer t;
  t.setInterval(100);
  t.start();
  advance(99);
  EXPECT_EQ(t.count, 0);
  advance(1);
  EXPECT_EQ(t.count, 1);
  advance(100);
  EXPECT_EQ(t.count, 2);
  advance(1000);  // ten intervals without a pump: one notification
  EXPECT_EQ(t.count, 3);
  // The late pump was at 2200, so the next notification is due at 2300 and 2299 still gives none.
  advance(99);
  EXPECT_EQ(t.count, 3);
  advance(1);
  EXPECT_EQ(t.count, 4);
}

TEST_F(Timers, StoppedAndDestroyedTimersAreNeverNotified) {
  CountingTimer stopped;
  stopped.setInterval(10);
  stopped.start();
  stopped.stop();
  auto destroyed = std::make_unique<CountingTimer>();
  destroyed->setInterval(10);
  destroyed->start();
  // Destroyed while running: a pump that kept its address would call into freed memory.
  destroyed.reset();
  CountingTimer never;  // constructed, not started
  never.setInterval(10);
  advance(50);
  EXPECT_EQ(stopped.count, 0);
  EXPECT_EQ(never.count, 0);
  EXPECT_FALSE(stopped.isActive());
}

TEST_F(Timers, ANotificationMayDestroyOtherTimersOrRestartItself) {
  CountingTimer first;
  auto second = std::make_unique<CountingTimer>();
  CountingTimer third;
  for (panekit::TIMER* t :
       {static_cast<panekit::TIMER*>(&first), static_cast<panekit::TIMER*>(second.get()),
        static_cast<panekit::TIMER*>(&third)}) {
    t->setInterval(10);
    t->start();
  }
  first.action = [&] {
    // second is due in this same pass and disappears before its turn, yet third must still be
    // reached.
    second.reset();
    first.start();  // restarted during the pump: waits for the next pass
  };
  advance(10);
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third.count, 1);
  advance(10);
  EXPECT_EQ(first.count, 2);
  EXPECT_EQ(third.count, 2);
}

TEST_F(Timers, PumpCalledFromANotificationDeliversNothingMore) {
  CountingTimer t;
  t.setInterval(0);
  // With interval 0 the timer is due again at once, so a nested pump that delivered would recurse
  // without end.
  t.action = [&] { app.processPendingMessages(); };
  t.start();
  advance(0);
  EXPECT_EQ(t.count, 1);
}

TEST_F(Timers, NewIntervalCountsFromWhenItIsSet) {
  CountingTimer t;
  t.setInterval(100);
  t.start();
  advance(90);
  t.setInterval(50);
  // Now 1130: past the old due time of 1100, but short of 1140, which is 50 after the change at
  // 1090.
  advance(40);
  EXPECT_EQ(t.count, 0);
  advance(10);
  EXPECT_EQ(t.count, 1);
}

TEST(TimerClock, TheMonotonicClockDrivesRealTimers) {
  panekit::APPLICATION app;
  CountingTimer t;
  t.setInterval(2);
  // The clock is read before the timer starts, so the time waited is never
  // shorter than the interval.
  uint64_t start = panekit::timerNow();
  t.start();
  while (t.count == 0 && panekit::timerNow() - start < 2000) app.processPendingMessages();
  // The loop ends at the first notification or after two seconds, so a timer that stays silent
  // fails here instead of hanging.
  EXPECT_EQ(t.count, 1);
  EXPECT_GE(panekit::timerNow() - start, 2u);
}
