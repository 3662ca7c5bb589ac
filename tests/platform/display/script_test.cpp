/*
 * Feeds short text scripts to a ScriptRunner and checks what comes out: touches on objects, key
 * and system events on the bus, screenshot files and console lines. The clock is simulated, so
 * logged times are exact. A run returns the number of failed steps and carries on after a failure;
 * only the app quitting cuts it short.
 */
#include <algorithm>

#include "fixture.hpp"
#include "platform/base/console.hpp"
#include "platform/display/script.hpp"

namespace display_test {
using namespace plat;

// The runner is built from the console, so the console has to be declared before it.
struct Script : StageFixture {
  Console console{false};
  ScriptRunner runner{driver, console};
};

TEST_F(Script, RunsEveryStepOnTheSimulatedClock) {
  auto* r = stage.root().add<Rect>(100, 100);
  r->setName("box");
  r->setPosition(200, 200);
  std::vector<std::string> log;
  r->addTapListener([&](const TouchEvent& e) {
    // Logs the clock and the x of the touch, which tells a tap by name (the box's centre, 200)
    // from one by position (190).
    log.push_back("tap " + std::to_string(loop.nowMs()) + " " + std::to_string(static_cast<int>(e.x)));
    return true;
  });
  r->addTouchListener([&](const TouchEvent& e) {
    // Only moves are logged, so the start and end of each touch leave no entry.
    if (e.phase == TouchPhase::Moved) log.push_back("moved");
    return true;
  });
  auto s1 = bus.listen("key", [&](const Json& e) { log.push_back("key " + e["phase"].get<std::string>()); });
  auto s2 = bus.listen("system", [&](const Json& e) { log.push_back(e["type"].get<std::string>()); });
  auto shot = (tmp.path() / "s.png").string();
  // The script also holds a comment, a blank line and a line ending in a carriage return, none of
  // which may count as a failure. The drag starts at 100 ms and takes 66, and its 5 units are few
  // enough that the release still counts as a tap: hence "tap 166 185".
  int failed = runner.run("# a comment\n\nwait 100\ntap box\ntap 190 210\r\ndrag 180 200 185 200 66\n"
                          "back\nsuspend\nresume\nscreenshot " + shot + "\n");
  EXPECT_EQ(failed, 0) << (console.lines().empty() ? "" : console.lines().front());
  EXPECT_EQ(log, (std::vector<std::string>{"tap 100 200", "tap 100 190", "moved", "moved", "tap 166 185", "key down",
                                           "key up", "applicationSuspend", "applicationResume"}));
  EXPECT_TRUE(std::filesystem::exists(shot));
}

// An object with alpha 0 is left out unless it is made hit testable, and an invisible group takes
// its children out with it.
TEST_F(Script, NamesListsWhatATapReaches) {
  auto add = [&](Group& parent, const char* name, double x) {
    auto* r = parent.add<Rect>(100, 50);
    r->setName(name);
    r->setPosition(x, 300);
    return r;
  };
  add(stage.root(), "box", 200);
  add(stage.root(), "faded", 100)->setAlpha(0);            // a dark button: shows nothing, takes no hit
  add(stage.root(), "hidden", 100)->setVisible(false);
  auto* lit = add(stage.root(), "lit", 300);                 // shows nothing but takes hits
  lit->setAlpha(0);
  lit->setHitTestable(true);
  auto* group = stage.root().add<Group>();
  group->setVisible(false);
  add(*group, "inHidden", 400);
  add(stage.root(), "twice", 500);
  add(stage.root(), "twice", 600);                           // the topmost of the name is the one tapped
  EXPECT_EQ(runner.run("names\n"), 0);
  EXPECT_EQ(console.lines(), (std::vector<std::string>{"name box 200 300", "name lit 300 300", "name twice 600 300"}));

  // Every name listed is one a tap reaches.
  console.clear();
  // Only the fourth step fails. The report counts script lines from 1.
  EXPECT_EQ(runner.run("tap box\ntap lit\ntap twice\ntap faded\n"), 1);
  EXPECT_EQ(console.lines(), std::vector<std::string>{"script line 4: tap faded: no object named faded"});
}

TEST_F(Script, RelativeScreenshotsGoToTheScreenshotFolder) {
  const auto shots = tmp.path() / "shots";
  // The folder is made beforehand, as a screenshot into a missing one is a failed step.
  std::filesystem::create_directories(shots);
  runner.setScreenshotDir(shots);
  const auto absolute = (tmp.path() / "abs.png").string();
  EXPECT_EQ(runner.run("screenshot a.png\nscreenshot " + absolute + "\nscreenshot b.png\n"), 0);
  EXPECT_TRUE(std::filesystem::exists(shots / "a.png"));
  EXPECT_TRUE(std::filesystem::exists(shots / "b.png"));
  EXPECT_TRUE(std::filesystem::exists(absolute));
  // The notice is printed once although two relative screenshots are taken, and the absolute path
  // is used as it stands.
  EXPECT_EQ(console.lines(), std::vector<std::string>{"script: screenshots go to " + shots.string()});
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
  // Steps skipped because the app quit are not failures.
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(keys, 2);
  EXPECT_TRUE(console.contains("script: the app quit at line 2; later steps are not run"));
  // After the quit the driver delivers nothing either, even when called without the runner.
  driver.tap("box");
  driver.back();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(keys, 2);
}

TEST_F(Script, FailedStepsAreCountedAndReported) {
  // Five ways to fail: an unknown object, an unknown step, a wait without a number, a drag short
  // of arguments and a screenshot into a missing folder.
  int failed = runner.run("tap nobody\nfly away\nwait soon\ndrag 1 2 3\nscreenshot " +
                          (tmp.path() / "missing" / "x.png").string() + "\nwait 10\n");
  EXPECT_EQ(failed, 5);
  ASSERT_EQ(console.lines().size(), 5u);
  EXPECT_EQ(console.lines()[0], "script line 1: tap nobody: no object named nobody");
  EXPECT_EQ(console.lines()[1], "script line 2: fly away: unknown step fly");
  // The failed wait and drag add no time, so the clock shows just the last step's 10 ms.
  EXPECT_EQ(loop.nowMs(), 10);  // the run goes on after a failure
  // A script file that is not there counts as one failure.
  EXPECT_EQ(runner.runFile((tmp.path() / "none.txt").string()), 1);
}

TEST_F(Script, LaterWorkAddsSteps) {
  std::vector<std::string> typed;
  // A step gets the words after its name. It returns nothing on success, or the text of the
  // failure.
  runner.addStep("type", [&](const ScriptRunner::Args& a) -> std::optional<std::string> {
    if (a.empty()) return "usage: type TEXT";
    typed = a;
    return std::nullopt;
  });
  EXPECT_EQ(runner.run("type hello world\ntype\n"), 1);
  // The second line fails before it assigns, so the words of the first remain.
  EXPECT_EQ(typed, (std::vector<std::string>{"hello", "world"}));
}

}  // namespace display_test
