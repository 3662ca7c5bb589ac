/*
 * Taps the demo's tile through the driver and checks the count, the sound and the turn, still
 * running at 450 ms and complete at 1050 ms, past its 900; then the back key must request
 * quitting.
 */
#include "fixture.hpp"
#include "demo.hpp"

namespace display_test {
using namespace plat;

struct DemoScreen : StageFixture {};

TEST_F(DemoScreen, TileAnimatesOnTapAndBackQuits) {
  Demo demo(stage);
  auto* tile = driver.find("demoTile");
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(driver.tap("demoTile"));
  EXPECT_EQ(demo.taps(), 1);
  EXPECT_EQ(sound.names(), std::vector<std::string>{"res/sounds/click.mp3"});
  driver.advance(450);
  EXPECT_NE(tile->rotation(), 0);
  driver.advance(600);
  EXPECT_NEAR(tile->rotation(), 360, 1e-9);
  EXPECT_FALSE(stage.quitRequested());
  driver.back();
  EXPECT_TRUE(stage.quitRequested());
}

}  // namespace display_test
