// Word holder, check button and hint lamp, driven by taps on the keys of a sample board.
#include "board_fixture.hpp"

using testing_support::BoardFixture;

namespace {
struct HolderTest : BoardFixture {
  void SetUp() override { build(testing_support::sample16()); }
  core::SylTile* key(int k) { return kb->tiles[static_cast<std::size_t>(k - 1)].get(); }
  double w() const { return kb->locationsGrid->cellWidth; }
  double holderY() const { return kb->holder->disp->y(); }
  int checks = 0;
  void listen() {
    kb->setOnCheckTapped([this] { ++checks; });
  }
};
}  // namespace

TEST_F(HolderTest, CheckButtonFollowsTheNumberOfKeys) {
  listen();
  struct Step {
    int tap;      // key to tap
    bool lit;     // check button after the step settles
  } steps[] = {{1, false}, {2, true}, {3, true}, {3, true}, {2, false}, {1, false}};
  for (const auto& s : steps) {
    tapKey(key(s.tap));
    driver.advance(1000);
    EXPECT_DOUBLE_EQ(checkAlpha(), s.lit ? 1 : 0) << "after key " << s.tap;
    EXPECT_EQ(tapCheck(), s.lit);
  }
  EXPECT_EQ(checks, 3);
  EXPECT_TRUE(kb->holder->tiles.empty());
}

TEST_F(HolderTest, AThirdKeyWigglesTheButtonAgain) {
  tapKey(key(1));
  tapKey(key(2));
  driver.advance(1600);
  EXPECT_DOUBLE_EQ(kb->holder->check->checkOn->rotation(), 0);
  tapKey(key(3));
  driver.advance(300 + 25);
  EXPECT_LT(kb->holder->check->checkOn->rotation(), -1);  // wiggling again
  driver.advance(1300);
  EXPECT_DOUBLE_EQ(kb->holder->check->checkOn->rotation(), 0);
}

TEST_F(HolderTest, TapsReachNobodyWhileTheButtonIsTransparent) {
  listen();
  auto* on = kb->holder->check->checkOn;
  auto b = on->contentBounds();
  driver.tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_EQ(checks, 0);
  tapKey(key(1));
  tapKey(key(2));
  driver.tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);  // from the first moment of turnOn
  EXPECT_EQ(checks, 1);
  kb->removeCheckTapped();
  driver.advance(600);
  driver.tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_EQ(checks, 1);
}

TEST_F(HolderTest, QuickOutAndInLeavesTheButtonLitAndTappable) {
  listen();
  tapKey(key(1));
  tapKey(key(2));
  driver.advance(1000);
  tapKey(key(2));  // out: the button starts to go off
  driver.advance(100);
  tapKey(key(3));  // in again before the fade-out has begun
  driver.advance(1500);
  EXPECT_DOUBLE_EQ(checkAlpha(), 1);
  EXPECT_TRUE(tapCheck());
  EXPECT_EQ(checks, 1);
  // And the other way: out, in, out again at once, ends unlit.
  tapKey(key(3));
  tapKey(key(4));
  tapKey(key(4));
  driver.advance(1500);
  EXPECT_DOUBLE_EQ(checkAlpha(), 0);
}

TEST_F(HolderTest, KeysStandCentredRightToLeft) {
  tapKey(key(5));
  driver.advance(400);
  EXPECT_DOUBLE_EQ(key(5)->getX(), 0);
  EXPECT_DOUBLE_EQ(key(5)->getY(), holderY());
  tapKey(key(6));
  driver.advance(400);
  EXPECT_DOUBLE_EQ(key(5)->getX(), w() / 2 + 2.5);
  EXPECT_DOUBLE_EQ(key(6)->getX(), -w() / 2 - 2.5);
  tapKey(key(7));
  tapKey(key(8));
  driver.advance(400);
  double four[] = {1.5 * w() + 7.5, 0.5 * w() + 2.5, -0.5 * w() - 2.5, -1.5 * w() - 7.5};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(key(5 + i)->getX(), four[i]);
  // Taking the second out: it is home at once, the others close up.
  tapKey(key(6));
  EXPECT_DOUBLE_EQ(key(6)->getX(), key(6)->origX);
  EXPECT_DOUBLE_EQ(key(6)->getY(), key(6)->origY);
  driver.advance(400);
  EXPECT_NEAR(key(5)->getX(), w() + 5, 1e-9);
  EXPECT_NEAR(key(7)->getX(), 0, 1e-9);
  EXPECT_NEAR(key(8)->getX(), -w() - 5, 1e-9);
}

TEST_F(HolderTest, AKeyTakenOutWhileMovingStaysHome) {
  tapKey(key(1));
  driver.advance(100);  // still on its way
  tapKey(key(1));
  driver.advance(500);
  EXPECT_DOUBLE_EQ(key(1)->getX(), key(1)->origX);
  EXPECT_DOUBLE_EQ(key(1)->getY(), key(1)->origY);
  EXPECT_EQ(key(1)->status, "inkb");
}

TEST_F(HolderTest, ShakeEndsOnTheSlotsEvenWhileKeysAreMoving) {
  kb->showWrong();  // empty holder: nothing
  tapKey(key(1));
  tapKey(key(2));
  tapKey(key(3));
  kb->showWrong();  // the keys have not arrived yet
  driver.advance(150);
  EXPECT_NE(key(1)->getX(), kb->holder->slotX(1));
  driver.advance(400);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(key(i)->getX(), kb->holder->slotX(static_cast<std::size_t>(i))) << i;
    EXPECT_DOUBLE_EQ(key(i)->getY(), holderY()) << i;
  }
  EXPECT_EQ(kb->holder->tiles.size(), 3u);
}

TEST_F(HolderTest, DropAndDemoModeKeepTheButtonAsTold) {
  tapKey(key(1));
  tapKey(key(2));
  driver.advance(600);
  kb->holder->dropCurrentTiles(false);
  driver.advance(1000);
  EXPECT_DOUBLE_EQ(checkAlpha(), 1);
  EXPECT_EQ(key(1)->status, "inkb");
  EXPECT_DOUBLE_EQ(key(2)->getX(), key(2)->origX);
  kb->holder->dropCurrentTiles(true);
  driver.advance(1000);
  EXPECT_DOUBLE_EQ(checkAlpha(), 0);
  kb->holder->demoMode = true;
  for (int k = 1; k <= 4; ++k) tapKey(key(k));
  driver.advance(1000);
  EXPECT_EQ(kb->holder->tiles.size(), 4u);
  EXPECT_DOUBLE_EQ(checkAlpha(), 0);
}

TEST_F(HolderTest, LampFadesGlowAndTurn) {
  auto* lamp = kb->holder->hintsButton;
  int hints = 0;
  kb->setOnHintTapped([&](const plat::TouchEvent&) { ++hints; });
  EXPECT_FALSE(driver.tap("onLamp"));
  lamp->show();
  lamp->turnOn();
  EXPECT_TRUE(lamp->isOn);
  driver.advance(700);
  EXPECT_DOUBLE_EQ(lamp->onLamp->alpha(), 1);
  EXPECT_DOUBLE_EQ(lamp->lights->alpha(), 1);
  EXPECT_DOUBLE_EQ(lamp->lights->rotation(), 0);  // the turn starts after 1000 ms
  EXPECT_TRUE(driver.tap("onLamp"));
  EXPECT_EQ(hints, 1);
  lamp->turnOff();  // within the first second: the glow never turns
  EXPECT_FALSE(lamp->isOn);
  driver.advance(11000);
  EXPECT_DOUBLE_EQ(lamp->lights->rotation(), 0);
  EXPECT_DOUBLE_EQ(lamp->onLamp->alpha(), 0);
  EXPECT_DOUBLE_EQ(lamp->offLamp->alpha(), 1);
  // Off then on at once ends lit; the turn runs once and stops.
  lamp->turnOff();
  lamp->turnOn();
  driver.advance(12000);
  EXPECT_DOUBLE_EQ(lamp->onLamp->alpha(), 1);
  EXPECT_NEAR(lamp->lights->rotation(), 360, 1e-9);
  lamp->hide();
  EXPECT_TRUE(lamp->isOn);
  EXPECT_FALSE(driver.tap("onLamp"));
  lamp->show();
  EXPECT_DOUBLE_EQ(lamp->offLamp->alpha(), 0);
  EXPECT_DOUBLE_EQ(lamp->lights->alpha(), 1);
}
