/*
 * Checks seeded random numbers and an event bus whose listeners come and go. A listener lives as
 * long as its Subscription, so the tests drop and replace these during a dispatch and after the
 * bus is gone.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/base/event_bus.hpp"
#include "platform/base/random.hpp"

using namespace plat;

TEST(Random, SameSeedSameSequenceAndBoundsHold) {
  Random a(42), b(42);
  std::map<std::int64_t, int> seen;
  for (int i = 0; i < 9000; ++i) {
    auto x = a.uniform(1, 9);
    EXPECT_EQ(x, b.uniform(1, 9));
    ASSERT_GE(x, 1);
    ASSERT_LE(x, 9);
    ++seen[x];
  }
  EXPECT_EQ(seen.size(), 9u);
  // Each of the nine values is expected about 1000 times. The seed is fixed, so the counts do not
  // change from run to run.
  for (auto& [v, n] : seen) EXPECT_GT(n, 800) << v;  // roughly uniform
  EXPECT_EQ(a.uniform(5, 5), 5);
  // With the bounds reversed the first one is returned.
  EXPECT_EQ(a.uniform(5, 2), 5);
}

TEST(Random, ShuffleIsAPermutation) {
  Random r(7);
  std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
  r.shuffle(v);
  // If sorting restores 1 to 8, nothing was lost or doubled; the shuffled order itself is not
  // checked.
  std::vector<int> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(EventBus, ListenersChangedDuringDispatch) {
  EventBus bus;
  std::vector<std::string> calls;
  // Declared before the listeners, which capture them by reference and change them during the
  // dispatch.
  EventBus::Subscription second, added;
  auto first = bus.listen("e", [&](const Json&) {
    calls.push_back("first");
    second.reset();  // removed before its turn: not called
    added = bus.listen("e", [&](const Json&) { calls.push_back("added"); });
  });
  second = bus.listen("e", [&](const Json&) { calls.push_back("second"); });
  bus.dispatch("e");
  // A listener added during a dispatch waits for the next one.
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  first.reset();
  bus.dispatch("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(EventBus, SubscriptionOutlivingTheBusIsSafe) {
  EventBus::Subscription sub;
  {
    EventBus bus;
    sub = bus.listen("e", [](const Json&) {});
    EXPECT_EQ(bus.listenerCount("e"), 1u);
  }
  // The bus is already destroyed, so the reset must not reach into it.
  sub.reset();
  EXPECT_FALSE(sub.active());
}
