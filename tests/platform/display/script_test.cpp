/*
 * Feeds step scripts, one step per line, to a runner that drives a test stage and checks what the
 * stage, the event bus and the console saw. The runner acts through the fixture's driver, so waits
 * and drags advance the simulated clock and touches reach real listeners. A run returns the number
 * of failed steps, while the reasons go to the console. A quit request ends a run early; a failed
 * step does not.
 */
#include <algorithm>

#include "fixture.hpp"
#include "platform/base/console.hpp"
#include "platform/display/script.hpp"

namespace display_test {
using namespace plat;

struct Script : StageFixture {
  // Declared before the runner, which is constructed with it; members are initialised in
  // declaration order.
  Console console{false};
  ScriptRunner runner{driver, console};
};

TEST_F(Script, RunsEveryStepOnTheSimulatedClock) {
  auto* r = stage.root().add<Rect>(100, 100);
  r->setName("box");
  r->setPosition(200, 200);
  std::vector<std::string> log;
  r->addTapListener([&](const TouchEvent& e) {
    log.push_back("tap " + std::to_string(loop.nowMs()) + " " + std::to_string(static_cast<int>(e.x)));
    return true;
  });
  r->addTouchListener([&](const TouchEvent& e) {
    if (e.phase == TouchPhase::Moved) log.push_back("moved");
    return true;
  });
  auto s1 = bus.listen("key", [&](const Json& e) { log.push_back("key " + e["phase"].get<std::string>()); });
  auto s2 = bus.listen("system", [&](const Json& e) { log.push_back(e["type"].get<std::string>()); });
  auto shot = (tmp.path() / "s.png").string();
  // The comment and the blank line are skipped, and the "\r" before a newline does not spoil the
  // last number. The drag starts at 100 ms and lasts 66, so it lifts at 166; having moved only 5
  // units, it still counts as a tap at x 185.
  int failed = runner.run("# a comment\n\nwait 100\ntap box\ntap 190 210\r\ndrag 180 200 185 200 66\n"
                          "back\nsuspend\nresume\nscreenshot " + shot + "\n");
  EXPECT_EQ(failed, 0) << (console.lines().empty() ? "" : console.lines().front());
  EXPECT_EQ(log, (std::vector<std::string>{"tap 100 200", "tap 100 190", "moved", "moved", "tap 166 185", "key down",
                                           "key up", "applicationSuspend", "applicationResume"}));
  EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(Script, NamesListsVisibleNamedObjects) {
  auto* r = stage.root().add<Rect>(100, 50);
  r->setName("box");
  r->setPosition(200, 300);
  stage.root().add<Rect>(10, 10)->setName("hidden");
  stage.root().findByName("hidden")->setVisible(false);
  EXPECT_EQ(runner.run("names\n"), 0);
  const auto& lines = console.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "name box 200 300"), lines.end());
  // Every line is searched, so the invisible object may not turn up in any other output either.
  for (const auto& l : lines) EXPECT_EQ(l.find("hidden"), std::string::npos);
}

TEST_F(Script, NothingRunsAfterTheAppQuits) {
  auto* r = stage.root().add<Rect>(100, 100);
  r->setName("box");
  r->setPosition(200, 200);
  int taps = 0;
  r->addTapListener([&](const TouchEvent&) { return ++taps, true; });
  int keys = 0;
  auto sub = bus.listen("key", [&](const Json& e) {
    ++keys;
    if (e["phase"] == "up") stage.requestQuit();
  });
  int failed = runner.run("tap box\nback\ntap box\nback\nsuspend\n");
  // Steps skipped because of the quit are not counted as failures.
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(keys, 2);
  EXPECT_TRUE(console.contains("script: the app quit at line 2; later steps are not run"));
  // The driver itself also delivers nothing after the quit, not just the runner.
  driver.tap("box");
  driver.back();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(keys, 2);
}

TEST_F(Script, FailedStepsAreCountedAndReported) {
  int failed = runner.run("tap nobody\nfly away\nwait soon\ndrag 1 2 3\nscreenshot " +
                          (tmp.path() / "missing" / "x.png").string() + "\nwait 10\n");
  // An unknown object, an unknown step, a wait that is not a number, a drag with too few numbers
  // and an unwritable path each count once.
  EXPECT_EQ(failed, 5);
  ASSERT_EQ(console.lines().size(), 5u);
  EXPECT_EQ(console.lines()[0], "script line 1: tap nobody: no object named nobody");
  EXPECT_EQ(console.lines()[1], "script line 2: fly away: unknown step fly");
  EXPECT_EQ(loop.nowMs(), 10);  // the run goes on after a failure
  EXPECT_EQ(runner.runFile((tmp.path() / "none.txt").string()), 1);
}

TEST_F(Script, LaterWorkAddsSteps) {
  std::vector<std::string> typed;
  // A step receives the words after its name and returns nothing on success or the error text on
  // failure. The bare "type" returns before the assignment, so typed keeps the words of the first
  // line.
  runner.addStep("type", [&](const ScriptRunner::Args& a) -> std::optional<std::string> {
    if (a.empty()) return "usage: type TEXT";
    typed = a;
    return std::nullopt;
  });
  EXPECT_EQ(runner.run("type hello world\ntype\n"), 1);
  EXPECT_EQ(typed, (std::vector<std::string>{"hello", "world"}));
}

}  // namespace display_test
