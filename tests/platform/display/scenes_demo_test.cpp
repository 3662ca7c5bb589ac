// The demonstration, driven headless the way a player would use it. Set SC_SHOT_DIR to keep its
// screenshots.
#include "scenes_demo.hpp"

#include <cstdlib>

#include "fixture.hpp"
#include "platform/display/script.hpp"

namespace display_test {
using namespace plat;

// Member order matters: native is built from console and config, and scenes, declared last, is
// destroyed before the objects its scenes point to.
struct Demo : StageFixture {
  Demo() : StageFixture(540, 960) {}
  Console console{false};
  BuildConfig config{Json{{"appVersion", "1.0.0"}}};
  Native native{stage, console, config};
  SceneManager scenes{stage};

  void shot(const std::string& name) {
    const char* dir = std::getenv("SC_SHOT_DIR");
    // Without SC_SHOT_DIR the pictures go to the fixture's temporary folder. A failed ASSERT here
    // leaves only this helper; the test itself goes on.
    auto path = (dir ? std::filesystem::path(dir) : tmp.path()) / (name + ".png");
    ASSERT_TRUE(driver.screenshot(path)) << path;
  }
};

TEST_F(Demo, WalkThroughScenesOverlayListAndAlert) {
  buildScenesDemo(scenes, native, console);
  driver.settle();
  EXPECT_EQ(scenes.currentSceneName(), "demo_home");
  shot("demo_1_home");

  ASSERT_TRUE(driver.tap("demoListButton"));
  // Half of the 300 ms slide, so the picture shows both scenes on the move. The 200 ms after it
  // run past the end.
  driver.advance(150);
  shot("demo_2_sliding");
  driver.advance(200);
  EXPECT_EQ(scenes.currentSceneName(), "demo_list");
  EXPECT_EQ(scenes.nav().returnTo, "demo_home");
  EXPECT_EQ(scenes.find("demo_home"), nullptr);  // the list removes hidden scenes
  shot("demo_3_list");

  // A drag scrolls and acts on no row; a tap acts once.
  driver.drag(400, 1100, 400, 400, 400);
  // Gives the list time to come to rest before the tap below.
  driver.advance(800);
  EXPECT_FALSE(std::any_of(console.lines().begin(), console.lines().end(),
                           [](const std::string& l) { return l.rfind("demo row", 0) == 0; }));
  shot("demo_4_scrolled");
  // Rows have no names to tap, so this one is hit by position, well below the 140 unit header.
  driver.tapAt(400, 700);
  EXPECT_EQ(std::count_if(console.lines().begin(), console.lines().end(),
                          [](const std::string& l) { return l.rfind("demo row", 0) == 0; }),
            1);

  ASSERT_TRUE(driver.tap("demoBackButton"));
  driver.advance(400);
  EXPECT_EQ(scenes.currentSceneName(), "demo_home");

  ASSERT_TRUE(driver.tap("demoOverlayButton"));
  driver.advance(450);
  ASSERT_NE(scenes.currentOverlay(), nullptr);
  // Whether the tap finds no target or lands on the overlay, no scene change may start.
  EXPECT_FALSE(driver.tap("demoListButton") && scenes.isChanging());  // beneath the modal overlay
  ScriptRunner runner(driver, console);
  // Adds the steps used below, type and alert.
  addNativeSteps(runner, native);
  EXPECT_EQ(runner.run("type 12345678\n"), 0);
  EXPECT_TRUE(console.contains("demo field\tediting\t12345678"));
  shot("demo_5_overlay");
  EXPECT_TRUE(driver.tap("demoLinkButton"));
  EXPECT_EQ(native.openedUrls().size(), 1u);
  ASSERT_TRUE(driver.tap("demoOkButton"));
  // Covers the OK button's 50 ms timer and the 200 ms fade after it.
  driver.advance(300);
  EXPECT_EQ(scenes.currentOverlay(), nullptr);
  EXPECT_FALSE(scenes.nav().overlayOnBack);
  EXPECT_TRUE(console.contains("demo field\tended\t12345678"));

  ASSERT_TRUE(driver.tap("demoAlertButton"));
  shot("demo_6_alert");
  // Alert buttons count from 1, so 2 is the second label, and the listener prints the same index.
  EXPECT_EQ(runner.run("alert 2\n"), 0);
  EXPECT_TRUE(console.contains("demo alert\tclicked\t2"));
}

}  // namespace display_test
