/*
 * Moves the loop's clock by hand, so timers of many milliseconds are tested without waiting.
 * Timers and posted work are only queued when created; advance() and runReady() are what run them.
 */
#include "platform/base/loop.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plat::Loop;
using plat::TimerScope;

TEST(Loop, TimersFireInDueThenCreationOrder) {
  Loop loop;
  std::vector<std::string> order;
  loop.after(20, [&] { order.push_back("b20"); });
  loop.after(10, [&] { order.push_back("a10"); });
  loop.after(20, [&] { order.push_back("c20"); });
  // The timer added here is due at 10, still within advance(15), so it runs before that call
  // returns.
  loop.after(10, [&] {
    order.push_back("d10");
    loop.after(0, [&] { order.push_back("e10+0"); });
  });
  loop.advance(15);
  EXPECT_EQ(order, (std::vector<std::string>{"a10", "d10", "e10+0"}));
  EXPECT_EQ(loop.nowMs(), 15);
  // At 20 both remaining timers are due; b20 was created first, which leaves c20 last.
  loop.advance(5);
  EXPECT_EQ(order.back(), "c20");
  EXPECT_EQ(order.size(), 5u);
}

TEST(Loop, TimerSeesItsDueTimeAndCancelStopsIt) {
  Loop loop;
  std::int64_t seen = -1;
  // The callback must see 30, its due time, and not the 100 at which the advance ends.
  loop.after(30, [&] { seen = loop.nowMs(); });
  auto id = loop.after(40, [&] { FAIL() << "cancelled timer fired"; });
  EXPECT_TRUE(loop.cancel(id));
  EXPECT_FALSE(loop.cancel(id));
  loop.advance(100);
  EXPECT_EQ(seen, 30);
}

TEST(Loop, PostedWorkRunsOnALaterTurn) {
  Loop loop;
  bool ran = false;
  loop.post([&] { ran = true; });
  EXPECT_FALSE(ran);
  loop.runReady();
  EXPECT_TRUE(ran);
}

TEST(Loop, WallClockCanBeSetBack) {
  Loop loop;
  loop.setWallSeconds(1000.5);
  EXPECT_EQ(loop.wallSecondsWhole(), 1000);
  // 2000 ms add two seconds to 1000.5; the wall clock follows the loop's time.
  loop.advance(2000);
  EXPECT_DOUBLE_EQ(loop.wallSeconds(), 1002.5);
  loop.setWallSeconds(10);
  EXPECT_EQ(loop.wallSecondsWhole(), 10);
}

TEST(TimerScope, TimersDieWithTheirScope) {
  Loop loop;
  int fired = 0;
  {
    TimerScope scope(loop);
    scope.after(10, [&] { ++fired; });
    scope.after(20, [&] { ++fired; });
    // Fires the first timer only, so the second is still pending when the scope ends.
    loop.advance(15);
  }
  loop.advance(100);
  EXPECT_EQ(fired, 1);
}
