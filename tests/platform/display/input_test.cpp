// Hit tests and touch rules.
#include "fixture.hpp"

namespace display_test {
using namespace plat;

struct Input : StageFixture {
  // A 100 x 100 square centred on (100, 100) that records what it hears.
  Rect* square(Group& g, const std::string& name, bool consume, std::vector<std::string>& log) {
    auto* r = g.add<Rect>(100, 100);
    r->setName(name);
    r->setPosition(100, 100);
    r->addTouchListener([&log, name, consume](const TouchEvent& e) {
      log.push_back(name + ":" + phaseName(e.phase));
      return consume;
    });
    return r;
  }
};

// Both squares cover the same spot. "high" was added last, so it hears the touch first, and its
// false lets the touch go on to "low".
TEST_F(Input, TopmostFirstAndPassWhenNotConsumed) {
  std::vector<std::string> log;
  square(stage.root(), "low", true, log);
  square(stage.root(), "high", false, log);
  driver.touchBegin(100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"high:began", "low:began"}));
}

TEST_F(Input, WhichObjectsTakeHits) {
  struct Case {
    const char* what;
    bool visible;
    double alpha;
    bool hitTestable;
    bool parentVisible;
    bool hit;
  };
  // Without the hit-testable flag an object must be visible and have an alpha above 0; the flag
  // lifts both conditions for the object itself. The last row shows that a hidden parent takes a
  // plain child out of the hit test.
  const Case cases[] = {
      {"shown", true, 1, false, true, true},
      {"invisible", false, 1, false, true, false},
      {"alpha 0", true, 0, false, true, false},
      {"invisible but hit-testable", false, 1, true, true, true},
      {"alpha 0 but hit-testable", true, 0, true, true, true},
      {"parent hidden", true, 1, false, false, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    auto* g = stage.root().add<Group>();
    auto* r = square(*g, "r", true, log);
    r->setVisible(c.visible);
    r->setAlpha(c.alpha);
    r->setHitTestable(c.hitTestable);
    g->setVisible(c.parentVisible);
    driver.tapAt(100, 100);
    EXPECT_EQ(!log.empty(), c.hit) << c.what;
    // The square's listener refers to this iteration's log, so the group must leave the stage
    // before that log goes out of scope and the next case taps the same point.
    g->removeSelf();
  }
}

TEST_F(Input, EdgesTransformsAndCircles) {
  auto* g = stage.root().add<Group>();
  g->setPosition(400, 400);
  g->setRotation(90);
  auto* r = g->add<Rect>(200, 20);  // turned: 20 wide, 200 high on screen
  r->setXScale(0.5);                // 100 long before the turn
  auto* c = stage.root().add<Circle>(50);
  c->setPosition(100, 600);
  struct Case {
    double x, y;
    DisplayObject* want;
  };
  // After scaling and turning, the rectangle covers x 390 to 410 and y 350 to 450, so (400, 445)
  // hits and (400, 455) misses. For the circle, (135, 635) lies about 49.5 from the centre and
  // hits, while (140, 640) lies about 56.6 away and misses, although a bounding box would contain
  // it.
  const Case cases[] = {{400, 445, r}, {400, 455, nullptr}, {445, 400, nullptr}, {409, 400, r},
                        {100, 600, c}, {135, 635, c},        {140, 640, nullptr}};
  for (const auto& k : cases) {
    auto hits = stage.hitTest(k.x, k.y);
    DisplayObject* first = hits.empty() ? nullptr : hits.front();
    if (first == &stage.root()) first = nullptr;
    EXPECT_EQ(first, k.want) << k.x << "," << k.y;
  }
}

TEST_F(Input, ModalGroupBlocksWhatLiesBeneath) {
  std::vector<std::string> log;
  square(stage.root(), "below", true, log);
  auto* overlay = stage.root().add<Group>();
  overlay->setBlocksInput(true);
  square(*overlay, "button", false, log)->setX(300);
  // This tap touches no child of the overlay, yet "below" stays silent: the block does not depend
  // on a child being hit. Once the overlay is hidden the same tap gets through.
  driver.tapAt(100, 100);
  driver.tapAt(300, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"button:began", "button:ended"}));
  overlay->setVisible(false);
  driver.tapAt(100, 100);
  EXPECT_EQ(log.back(), "below:ended");
}

// Square a consumes "began" and so gets the later phases, even at b's position. "ended" frees the
// touch, which is why the last move, at the same point, goes to b.
TEST_F(Input, FocusKeepsTheTouchUntilEnded) {
  std::vector<std::string> log;
  square(stage.root(), "a", true, log);
  auto* b = square(stage.root(), "b", true, log);
  b->setX(300);
  driver.touchBegin(100, 100);
  driver.touchMove(300, 100);  // over b, still a's
  driver.touchEnd(300, 100);
  driver.touchMove(300, 100);  // a new touch without focus goes by hit test
  EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:ended", "b:moved"}));
}

TEST_F(Input, TapsNeedAShortTouchAndGoByHitTest) {
  int taps = 0, below = 0;
  auto* low = stage.root().add<Rect>(100, 100);
  low->setPosition(100, 100);
  low->addTapListener([&](const TouchEvent&) { return ++below, true; });
  auto* r = stage.root().add<Rect>(100, 100);
  r->setPosition(100, 100);
  r->setName("btn");
  r->addTapListener([&](const TouchEvent& e) {
    ++taps;
    EXPECT_EQ(e.target, r);
    EXPECT_EQ(e.numTaps, 1);
    return taps > 1;  // the first tap passes down
  });
  EXPECT_TRUE(driver.tap("btn"));
  EXPECT_EQ(below, 1);
  driver.tapAt(110, 90);
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(below, 1);
  driver.drag(60, 100, 140, 100, 200);  // moved too far: no tap
  EXPECT_EQ(taps, 2);
  EXPECT_FALSE(driver.tap("nothing"));
  // Tapping by name reports false for an object that cannot be hit, just as it does for an unknown
  // name.
  r->setAlpha(0);
  EXPECT_FALSE(driver.tap("btn"));
}

TEST_F(Input, KeysAndApplicationEventsGoToTheBus) {
  std::vector<std::string> log;
  auto s1 = bus.listen("key", [&](const Json& e) { log.push_back(e["keyName"].get<std::string>() + " " + e["phase"].get<std::string>()); });
  auto s2 = bus.listen("system", [&](const Json& e) { log.push_back(e["type"].get<std::string>()); });
  driver.back();
  driver.appEvent(AppEvent::Suspend);
  driver.appEvent(AppEvent::Resume);
  EXPECT_EQ(log, (std::vector<std::string>{"back down", "back up", "applicationSuspend", "applicationResume"}));
}

}  // namespace display_test
