/*
 * Checks the easing curves as plain functions of time, then runs transitions on a test stage
 * against them. A transition is started on a display object and moves only when the driver
 * advances the simulated clock, so values in mid-flight can be compared exactly. The id returned
 * at the start serves to cancel the transition or ask whether it is active. Completion callbacks
 * run as the clock advances, and the tests count them to show that a finished transition reports
 * once and a cancelled one stays silent.
 */
#include <cmath>

#include "fixture.hpp"

namespace display_test {
using namespace plat;

TEST(Easing, ValuesAtKnownPoints) {
  struct Case {
    Easing e;
    double t, want;
  };
  // The in-out curves apply the in form to each half: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and
  // at 0.75 it is 1 - 2 * 0.25^2 = 0.875. An out curve mirrors its in curve, so OutElastic at 0.5
  // is 1 + 0.015625.
  const Case cases[] = {
      {Easing::Linear, 0.25, 0.25},       {Easing::InQuad, 0.5, 0.25},       {Easing::OutQuad, 0.5, 0.75},
      {Easing::InOutQuad, 0.25, 0.125},   {Easing::InOutQuad, 0.75, 0.875}, {Easing::InCubic, 0.5, 0.125},
      {Easing::OutCubic, 0.5, 0.875},     {Easing::InOutCubic, 0.25, 0.0625}, {Easing::InQuart, 0.5, 0.0625},
      {Easing::OutQuart, 0.5, 0.9375},    {Easing::InOutQuart, 0.75, 0.96875},
      // Elastic, period 0.3: in at 0.5 is -2^-5 sin(-0.575 * 2pi / 0.3) ~ -0.015625.
      {Easing::InElastic, 0.5, -0.015625}, {Easing::OutElastic, 0.5, 1.015625},
  };
  for (const auto& c : cases) EXPECT_NEAR(ease(c.e, c.t), c.want, 1e-6) << static_cast<int>(c.e) << " at " << c.t;
  for (Easing e : {Easing::Linear, Easing::InQuad, Easing::OutQuart, Easing::InElastic, Easing::OutElastic,
                   Easing::InOutElastic, Easing::InOutCubic}) {
    // The bare elastic formula gives about -0.0005 at 0, well outside this tolerance, so the end
    // points need exact values. Otherwise an object would start or stop slightly off.
    EXPECT_NEAR(ease(e, 0), 0, 1e-9);
    EXPECT_NEAR(ease(e, 1), 1, 1e-9);
  }
  // Elastic overshoots past 1 on the way out.
  EXPECT_GT(ease(Easing::OutElastic, 0.1), 1.0);
}

struct Transition : StageFixture {};

TEST_F(Transition, ToWithDelayAndEasingThenCompletionOnce) {
  auto* r = stage.root().add<Rect>(10, 10);
  int done = 0;
  // The delay comes before the 400 ms of running time, so the change spans 200 to 600 ms on the
  // clock.
  stage.transitions().to(r, {.time = 400, .delay = 200, .easing = Easing::OutQuad, .alpha = 0, .onComplete = [&] { ++done; }});
  driver.advance(200);
  EXPECT_DOUBLE_EQ(r->alpha(), 1);
  driver.advance(200);  // half way: out-quad gives 0.75 of the change
  EXPECT_NEAR(r->alpha(), 0.25, 1e-9);
  EXPECT_EQ(done, 0);
  driver.advance(200);
  EXPECT_DOUBLE_EQ(r->alpha(), 0);
  // Runs well past the end to show that the completion is not called again.
  driver.advance(500);
  EXPECT_EQ(done, 1);
}

TEST_F(Transition, DeltaTargetsAddToValuesAtStart) {
  auto* r = stage.root().add<Rect>(10, 10);
  r->setRotation(30);
  r->setX(10);
  // The delta is added to the x found when the delay ends: 20 - 5 = 15, not 10 - 5. Rotation is
  // not wrapped at 360, so 30 + 360 stays 390.
  stage.transitions().to(r, {.time = 100, .delay = 100, .delta = true, .x = -5, .rotation = 360});
  r->setX(20);  // read when the delay is over
  driver.advance(300);
  EXPECT_DOUBLE_EQ(r->rotation(), 390);
  EXPECT_DOUBLE_EQ(r->x(), 15);
}

TEST_F(Transition, FromJumpsAtOnceAndReturns) {
  auto* r = stage.root().add<Rect>(10, 20);
  // The start values are applied during the call, even with a delay, so the object does not flash
  // at its normal look while waiting. The values it had before the call become the targets.
  stage.transitions().from(r, {.time = 100, .delay = 100, .alpha = 0, .xScale = 0.01});
  EXPECT_DOUBLE_EQ(r->alpha(), 0);
  EXPECT_DOUBLE_EQ(r->xScale(), 0.01);
  driver.advance(250);
  EXPECT_DOUBLE_EQ(r->alpha(), 1);
  EXPECT_DOUBLE_EQ(r->xScale(), 1);
}

TEST_F(Transition, CancelByHandleAndByObject) {
  auto* a = stage.root().add<Rect>(10, 10);
  auto* b = stage.root().add<Rect>(10, 10);
  int done = 0;
  // Two transitions run on the same object, one on x and one on y; cancelling by handle must stop
  // only the first.
  auto h = stage.transitions().to(a, {.time = 100, .x = 100, .onComplete = [&] { ++done; }});
  stage.transitions().to(b, {.time = 100, .x = 100, .onComplete = [&] { ++done; }});
  stage.transitions().to(b, {.time = 100, .y = 100, .onComplete = [&] { ++done; }});
  auto keep = stage.transitions().to(a, {.time = 100, .y = 100});
  driver.advance(50);
  EXPECT_TRUE(stage.transitions().cancel(h));
  // A second cancel of the same handle finds nothing and says so.
  EXPECT_FALSE(stage.transitions().cancel(h));
  EXPECT_EQ(stage.transitions().cancelAll(b), 2);
  driver.advance(100);
  EXPECT_EQ(done, 0);
  // A cancelled transition leaves the value where it was and does not jump to the target.
  EXPECT_LT(a->x(), 100);
  EXPECT_DOUBLE_EQ(a->y(), 100);
  EXPECT_FALSE(stage.transitions().active(keep));
}

TEST_F(Transition, CancelFromAnEarlierCompletionOfTheSameFrameSilencesTheLaterOne) {
  auto* a = stage.root().add<Rect>(10, 10);
  auto* b = stage.root().add<Rect>(10, 10);
  std::vector<std::string> done;
  // Captured by reference, because the id is known only after the first callback has been created.
  TransitionId byHandle = 0;
  // All four transitions end in the same frame, and completions run in the order of starting. The
  // two cancelled here have used up their time as well, but since their completions have not run
  // yet, cancelling still succeeds and silences them.
  stage.transitions().to(a, {.time = 100, .x = 1, .onComplete = [&] {
    done.push_back("a");
    EXPECT_TRUE(stage.transitions().cancel(byHandle));
    EXPECT_EQ(stage.transitions().cancelAll(b), 1);
  }});
  byHandle = stage.transitions().to(a, {.time = 100, .y = 1, .onComplete = [&] { done.push_back("handle"); }});
  stage.transitions().to(b, {.time = 100, .x = 1, .onComplete = [&] { done.push_back("object"); }});
  auto* c = stage.root().add<Rect>(10, 10);
  TransitionId own = 0;
  own = stage.transitions().to(c, {.time = 100, .alpha = 0, .onComplete = [&] {
    done.push_back("own");
    EXPECT_FALSE(stage.transitions().cancel(own));  // already over
  }});
  driver.advance(150);
  EXPECT_EQ(done, (std::vector<std::string>{"a", "own"}));
}

TEST_F(Transition, EndlessRotationKeepsTurning) {
  auto* r = stage.root().add<Rect>(10, 10);
  // Zero iterations means repeat without end. After 2250 ms, two full turns and a quarter have
  // passed; each round starts again from the original angle, so the result is 90 and not 810.
  auto id = stage.transitions().to(r, {.time = 1000, .delta = true, .iterations = 0, .rotation = 360});
  driver.advance(2250);
  EXPECT_NEAR(r->rotation(), 90, 1e-9);
  EXPECT_TRUE(stage.transitions().active(id));
  stage.transitions().cancel(id);
  driver.advance(100);
  EXPECT_NEAR(r->rotation(), 90, 1e-9);
}

TEST_F(Transition, HeightOfImageIsGeometryOfTextIsScale) {
  auto* img = stage.root().add<Image>(nullptr, 20, 20);
  auto* t = stage.root().add<Text>("كلمة", "AGOOGLE", 36);
  // Taken before anything changes the text, as the target for the way back.
  double natural = t->height();
  stage.transitions().to(img, {.time = 100, .height = 0});
  stage.transitions().to(t, {.time = 100, .height = 0});
  driver.advance(100);
  EXPECT_DOUBLE_EQ(img->height(), 0);
  EXPECT_DOUBLE_EQ(img->yScale(), 1);
  EXPECT_NEAR(t->yScale(), 0, 1e-9);
  // Starts from a scale of 0, so the target scale has to be worked out from the unscaled height; a
  // ratio to the current height would divide by zero.
  stage.transitions().to(t, {.time = 100, .height = natural});
  driver.advance(100);
  EXPECT_NEAR(t->yScale(), 1, 1e-9);
}

TEST_F(Transition, UnchangedFrameCostsNoRedraw) {
  auto* r = stage.root().add<Rect>(10, 10);
  // redraw() tells whether it had anything to draw: the new rectangle makes the first call draw,
  // and the second finds nothing changed.
  EXPECT_TRUE(stage.redraw());
  EXPECT_FALSE(stage.redraw());
  stage.transitions().to(r, {.time = 100, .delay = 500, .x = 5});
  driver.advance(300);  // still waiting: nothing moved
  EXPECT_FALSE(stage.redraw());
  // At 550 ms the delay of 500 is over and x is on its way, so the frame must be drawn.
  driver.advance(250);
  EXPECT_TRUE(stage.redraw());
  r->setX(r->x());  // the same value is no change
  EXPECT_FALSE(stage.needsRedraw());
}

}  // namespace display_test
