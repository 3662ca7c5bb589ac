// Lifetimes: nothing fires into a removed object or a destroyed scope; listener lists may change
// during their own dispatch. Run under AddressSanitizer these catch use-after-free.
#include <memory>

#include "fixture.hpp"

namespace display_test {
using namespace plat;

struct Lifetime : StageFixture {};

// At 200 ms the fade of 100 ms has completed once and the move of 400 ms is half way through its
// time. Removing the parent then cancels the child's move, so x stays where it was and completions
// stays 1.
TEST_F(Lifetime, RemovingAnObjectStopsItsTransitionsWithoutCompletion) {
  auto* parent = stage.root().add<Group>();
  auto* r = parent->add<Rect>(10, 10);
  int completions = 0;
  auto id = stage.transitions().to(r, {.time = 400, .x = 100, .onComplete = [&] { ++completions; }});
  auto other = stage.transitions().to(parent, {.time = 100, .alpha = 0.5, .onComplete = [&] { ++completions; }});
  driver.advance(200);
  double xAtRemoval = r->x();
  EXPECT_GT(xAtRemoval, 0);
  // Removing the parent takes the child with it.
  std::shared_ptr<DisplayObject> keep = r->shared_from_this();
  // The shared pointer above keeps r alive past this line; the checks below still read r.
  parent->removeSelf();
  EXPECT_TRUE(r->removed());
  EXPECT_FALSE(stage.transitions().active(id));
  driver.advance(1000);
  EXPECT_EQ(r->x(), xAtRemoval);
  EXPECT_EQ(completions, 1);  // only the parent's fade, finished before the removal
  EXPECT_FALSE(stage.transitions().active(other));
  EXPECT_EQ(stage.transitions().count(), 0u);
}

TEST_F(Lifetime, DestroyedObjectWithPendingTransitionIsHarmless) {
  auto* r = stage.root().add<Rect>(10, 10);
  bool called = false;
  stage.transitions().to(r, {.time = 100, .delay = 50, .alpha = 0, .onComplete = [&] { called = true; }});
  stage.root().remove(r);  // last owner gone: the object is destroyed
  // This passes both the delay of 50 ms and the run of 100 ms, so a transition that still used its
  // target would touch freed memory here.
  driver.advance(500);
  EXPECT_FALSE(called);
}

// Both transitions end at 100 ms, and a's was started first, so its completion runs first. It
// removes b at that moment, and b's completion, though due as well, must then stay silent.
TEST_F(Lifetime, CompletionThatRemovesAnotherObjectSilencesItsCompletion) {
  auto* a = stage.root().add<Rect>(10, 10);
  auto* b = stage.root().add<Rect>(10, 10);
  std::vector<std::string> log;
  stage.transitions().to(a, {.time = 100, .x = 5, .onComplete = [&] {
                               log.push_back("a");
                               b->removeSelf();
                             }});
  stage.transitions().to(b, {.time = 100, .x = 5, .onComplete = [&] { log.push_back("b"); }});
  driver.advance(200);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(Lifetime, CompletionMayRemoveItsOwnObjectAndStartNewTransitions) {
  auto* a = stage.root().add<Rect>(10, 10);
  auto* b = stage.root().add<Rect>(10, 10);
  int chained = 0;
  // The completion is still running when it removes a, its own target, and adds a new transition.
  // That one ends about 200 ms after the start, well inside the 300 ms advanced.
  stage.transitions().to(a, {.time = 100, .x = 5, .onComplete = [&] {
                               a->removeSelf();
                               stage.transitions().to(b, {.time = 100, .x = 50, .onComplete = [&] { ++chained; }});
                             }});
  driver.advance(300);
  EXPECT_EQ(chained, 1);
  EXPECT_EQ(b->x(), 50);
}

TEST_F(Lifetime, WidgetTimersDieWithRemovalOrDestruction) {
  int fired = 0;
  auto* w = stage.root().add<Widget>(stage);
  w->timers().after(100, [&] { ++fired; });
  auto* w2 = stage.root().add<Widget>(stage);
  // The timer touches the widget: after removal it must never run.
  w2->timers().after(100, [&fired, w2] {
    w2->setX(1);
    ++fired;
  });
  w->removeSelf();  // removed and destroyed
  {
    // Holding w2 separates removal from destruction: the widget is still alive when its timer
    // would fall due at 100 ms, so only the removal can have stopped it.
    auto held = w2->shared_from_this();
    w2->removeSelf();  // removed, still alive
    driver.advance(200);
  }
  EXPECT_EQ(fired, 0);

  // A scope destroyed with its owner.
  {
    TimerScope scope(loop);
    scope.after(50, [&] { ++fired; });
  }
  driver.advance(100);
  EXPECT_EQ(fired, 0);
}

TEST_F(Lifetime, ListenersChangedDuringTheirOwnDispatch) {
  auto* r = stage.root().add<Rect>(100, 100);
  r->setPosition(50, 50);
  std::vector<std::string> log;
  // The ids are declared ahead of the listeners because the first listener captures them by
  // reference. second gets its value after that lambda is made, but before a touch runs it.
  ListenerId second = 0, added = 0;
  ListenerId first = r->addTouchListener([&](const TouchEvent& e) {
    if (e.phase != TouchPhase::Began) return false;
    log.push_back("first");
    r->removeListener(second);  // not called in this dispatch
    added = r->addTouchListener([&](const TouchEvent&) {
      log.push_back("added");
      return false;
    });
    r->removeListener(first);  // itself
    return false;
  });
  second = r->addTouchListener([&](const TouchEvent&) {
    log.push_back("second");
    return false;
  });
  driver.touchBegin(50, 50);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  driver.touchBegin(50, 50, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
  EXPECT_NE(added, 0u);
}

TEST_F(Lifetime, ObjectRemovedByItsOwnListenerGetsNoMoreEvents) {
  auto* below = stage.root().add<Rect>(100, 100);
  below->setPosition(50, 50);
  auto* top = stage.root().add<Rect>(100, 100);
  top->setPosition(50, 50);
  int topCalls = 0, belowCalls = 0;
  top->addTouchListener([&](const TouchEvent&) {
    ++topCalls;
    top->removeSelf();  // destroyed once the dispatch lets go of it
    return false;
  });
  top->addTouchListener([&](const TouchEvent&) {
    ++topCalls;
    return true;
  });
  top->addTapListener([&](const TouchEvent&) {
    ++topCalls;
    return true;
  });
  below->addTouchListener([&](const TouchEvent&) {
    ++belowCalls;
    return false;
  });
  driver.tapAt(50, 50);
  // Once the first listener has removed top, neither its other touch listener nor its tap listener
  // is called, so the count stops at 1.
  EXPECT_EQ(topCalls, 1);
  EXPECT_EQ(belowCalls, 2);  // "began" passed on, then "ended" found only it
}

TEST_F(Lifetime, FocusedObjectRemovedMidTouch) {
  auto* r = stage.root().add<Rect>(100, 100);
  r->setPosition(50, 50);
  int calls = 0;
  r->addTouchListener([&](const TouchEvent&) {
    ++calls;
    return true;
  });
  driver.touchBegin(50, 50);
  EXPECT_EQ(stage.focus(), r);
  r->removeSelf();
  // Returning true for "began" gave r the focus. With r removed, the rest of the touch must not
  // reach its listener, and the count stays at that one call.
  driver.touchMove(60, 60);
  driver.touchEnd(60, 60);
  EXPECT_EQ(calls, 1);
}

TEST_F(Lifetime, StageDestroyedBeforeWidgetTimersFire) {
  int fired = 0;
  {
    Stage local(loop, files, sound, bus, 100, 100);
    auto* w = local.root().add<Widget>(local);
    w->timers().after(10, [&] { ++fired; });
  }
  // The fixture's loop outlives the local stage, so the timer due at 10 ms would still fire here
  // if it had not gone with the widget.
  loop.advance(100);
  EXPECT_EQ(fired, 0);
}

}  // namespace display_test
