// Sounds, the toggle, the picture fitting helpers and the grid on the headless stage.
#include "board_fixture.hpp"

using testing_support::BoardFixture;

namespace {
struct LookTest : BoardFixture {};
}  // namespace

TEST_F(LookTest, SoundsFollowTheSettingAtEveryPlay) {
  sounds.play(sounds.correctWord);
  settings.set(core::app_settings::soundOn, false);
  sounds.play(sounds.wrongWord);
  sounds.play(sounds.tap);
  settings.set(core::app_settings::soundOn, true);
  sounds.play(sounds.hintAvailable);
  // The play calls made while the setting was off are dropped, not queued: switching sound on
  // again does not bring back wrongWord or tap, so just the first and last calls leave a name.
  EXPECT_EQ(sound.names(), (std::vector<std::string>{"res/sounds/055275406-good-idea.mp3", "res/sounds/Magic Wand 2.mp3"}));
  for (auto id : {sounds.clearedLevel, sounds.hintGiven}) EXPECT_NE(id, 0u);
}

TEST_F(LookTest, SoundSwitchIsSilentWhenItTurnsSoundOff) {
  auto* sw = stage.root().add<core::ToggleButton>(stage, 50, 50, "res/sound-on.png", "res/sound-off.png",
                                                  settings.getBool(core::app_settings::soundOn));
  auto onBitmap = sw->bitmap();
  ASSERT_TRUE(sw->loaded());
  // The setting is stored before the tap sound is asked for, so the new state decides whether it
  // is heard. Playing first would make switching off audible and switching on silent.
  auto flip = [&] {
    sw->toggle();
    settings.set(core::app_settings::soundOn, sw->state);
    sounds.play(sounds.tap);
  };
  flip();
  EXPECT_FALSE(sw->state);
  EXPECT_NE(sw->bitmap(), onBitmap);
  EXPECT_EQ(taps(), 0);
  flip();
  EXPECT_TRUE(sw->state);
  EXPECT_EQ(sw->bitmap(), onBitmap);
  EXPECT_EQ(taps(), 1);
}

TEST_F(LookTest, ImagesFittedToTheirBox) {
  auto* fit = core::imageUtil::scaleFit(stage, stage.root(), "res/fingerOn.png", 141, 200, 100, 100);
  // Fitting takes the smaller of 100/141 and 100/200, so 0.5 gives 70.5 by 100, all inside the
  // box.
  EXPECT_DOUBLE_EQ(fit->width(), 70.5);
  EXPECT_DOUBLE_EQ(fit->height(), 100);
  EXPECT_TRUE(fit->loaded());
  auto* fill = core::imageUtil::scaleFill(stage, stage.root(), "res/fingerOn.png", 141, 200, 100, 100);
  EXPECT_DOUBLE_EQ(fill->width(), 100);
  // Filling takes the larger ratio, 100/141, so the height becomes 200 * 100/141, about 141.8, and
  // runs past the box.
  EXPECT_NEAR(fill->height(), 141.8, 0.05);
}

TEST_F(LookTest, GridLaysOutWhatItHasAndFindsCells) {
  auto* g = stage.root().add<core::Grid>(400, 300, 2, 3, 100, 50, 10, 20);
  // The row gap of 10 comes before the column gap of 20: 3 * 100 + 2 * 20 = 340 wide, 2 * 50 + 10
  // = 110 high.
  EXPECT_DOUBLE_EQ(g->gridWidth, 340);
  EXPECT_DOUBLE_EQ(g->gridHeight, 110);
  EXPECT_DOUBLE_EQ(g->left(), 230);
  EXPECT_DOUBLE_EQ(g->top(), 245);
  for (int i = 0; i < 4; ++i) g->addNewTile<plat::Rect>(1, 1);
  g->layoutCells();
  auto* c4 = g->getTileAt({2, 1});
  ASSERT_NE(c4, nullptr);
  // Tile positions count from the grid's centre, so the left edge is -170 and the second row
  // starts 50 + 10 below the top edge at -55.
  EXPECT_DOUBLE_EQ(c4->x(), -170 + 50);
  EXPECT_DOUBLE_EQ(c4->y(), -55 + 60 + 25);
  EXPECT_DOUBLE_EQ(c4->width(), 100);
  EXPECT_EQ(g->getTileAt({2, 2}), nullptr);
  EXPECT_EQ(g->cellIndex(2, 1), 4);
  EXPECT_EQ(core::indexToCell(5, 3), (core::Cell{2, 2}));
  EXPECT_EQ(core::cellToIndex({2, 2}, 3), 5);
  int row = 0, col = 0;
  g->setTapListener([&](int r, int c) {
    row = r;
    col = c;
  });
  // The middle of row 2, column 3, in stage coordinates. No tile stands there, yet the listener
  // still gets the cell.
  driver.tapAt(400 + 170 - 50, 300 + 55 - 25);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 3);
  auto* area = core::Grid::newInArea(stage.root(), 0, 0, 4, 4, 720, 421.5, 0.75, 10.8, 16.2);
  EXPECT_EQ(area->cellAspectRatio, 0.75);
  // Here the height is the limit: four rows share what three gaps leave, about 97.3 each.
  EXPECT_NEAR(area->cellHeight, (421.5 - 3 * 10.8) / 4, 1e-9);
}

TEST_F(LookTest, ScaleFill2LoadsAtItsOwnSizeThenFits) {
  auto r = core::imageUtil::scaleFill2(stage, stage.root(), "res/fingerOn.png", 100, 100, 10, 20);
  ASSERT_NE(r.image, nullptr);
  // The size stays as loaded; the fit is handed back in r.scale.
  EXPECT_DOUBLE_EQ(r.image->width(), 141);
  EXPECT_DOUBLE_EQ(r.scale, 100 / 200.0);  // taller than the box: by height
  EXPECT_DOUBLE_EQ(r.image->x(), 10);
  // The split is by character, not byte, and the space counts as one.
  EXPECT_EQ(core::stringUtils::strToArr("أ ب").size(), 3u);
}
