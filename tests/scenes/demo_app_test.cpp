// The demonstration app walked through headless as a person would use it: taps, the back key and
// the clock only.
#include "scenes/demo_app.hpp"

#include <gtest/gtest.h>

#include "support/headless_stage.hpp"

#include <algorithm>
#include <string>

#include "core/board/clues_area.hpp"
#include "core/board/syl_kb.hpp"
#include "platform/display/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

const char* const kCorrect = "res/sounds/055275406-good-idea.mp3";
const char* const kWrong = "res/sounds/022740663-wrong-answer-alert-14.mp3";
const char* const kHintGiven = "res/sounds/Positive Game Sound 4.mp3";

struct DemoAppTest : testing_support::HeadlessStage {
  scenes::DemoApp app{stage, console};

  DemoAppTest() { driver.settle(); }

  std::string scene() { return app.scenes().currentSceneName(); }
  // Taps a button and lets the scene change run to its end.
  void go(const std::string& button) {
    ASSERT_TRUE(driver.tap(button)) << button;
    driver.advance(400);
  }
  void back() {
    driver.back();
    driver.advance(300);
  }
  core::SylKB& keyboard() {
    auto* kb = dynamic_cast<core::SylKB*>(app.scenes().currentScene()->view().findByName("keyboard"));
    EXPECT_NE(kb, nullptr);
    return *kb;
  }
  core::ClueTile& card(int i) {
    auto* c = dynamic_cast<core::ClueTile*>(app.scenes().currentScene()->view().findByName("clue_" + std::to_string(i)));
    EXPECT_NE(c, nullptr);
    return *c;
  }
  void tapKey(const core::Syllable& syl) {
    core::SylTile* key = keyboard().getTileBySyl(syl);
    ASSERT_NE(key, nullptr);
    auto b = key->getDisplayObject()->contentBounds();
    driver.tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  const core::ClueRecord& clue(int i) { return app.tutorial()->clues[static_cast<std::size_t>(i - 1)]; }
  int played(const std::string& name) {
    auto n = sound.names();
    return static_cast<int>(std::count(n.begin(), n.end(), name));
  }
  std::string coinsShown() {
    auto* t = dynamic_cast<plat::Text*>(app.scenes().currentScene()->view().findByName("demoCoins"));
    return t ? t->text() : "";
  }
};

TEST_F(DemoAppTest, BoardAdvertsAndBackKeyFromHomeToQuit) {
  ASSERT_EQ(scene(), "demo_home");
  ASSERT_TRUE(app.tutorial());
  EXPECT_EQ(app.tutorial()->puzzleId, "id_tut1");
  EXPECT_EQ(app.coins().coins(), 5);

  go("demoBoardButton");
  ASSERT_EQ(scene(), "demo_board");
  driver.advance(1200);  // the lamp lights

  // A wrong entry shakes and stays in the holder.
  tapKey(clue(1).syllables[1]);
  tapKey(clue(1).syllables[0]);
  driver.advance(500);
  ASSERT_TRUE(driver.tap("checkOn"));
  EXPECT_EQ(played(kWrong), 1);
  EXPECT_TRUE(console.contains("Wrong answer"));
  EXPECT_EQ(keyboard().holder->tiles.size(), 2u);
  auto inHolder = keyboard().holder->tiles;
  for (const auto& key : inHolder) {  // back to the keyboard
    auto b = key->getDisplayObject()->contentBounds();
    driver.tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  driver.advance(500);
  EXPECT_TRUE(keyboard().holder->tiles.empty());

  // Clue 3 by its keys, then the check: its card is revealed and its keys leave the board.
  const std::size_t keys = keyboard().tiles.size();
  for (const auto& syl : clue(3).syllables) tapKey(syl);
  driver.advance(500);
  ASSERT_TRUE(driver.tap("checkOn"));
  EXPECT_TRUE(card(3).isAnswered());
  EXPECT_EQ(played(kCorrect), 1);
  EXPECT_EQ(keyboard().tiles.size(), keys - clue(3).syllables.size());
  for (int i : {1, 2, 4, 5, 6}) EXPECT_FALSE(card(i).isAnswered()) << i;

  // A hint costs one coin; the lamp is out until it re-arms.
  ASSERT_TRUE(driver.tap("onLamp"));
  EXPECT_EQ(app.coins().coins(), 4);
  EXPECT_EQ(coinsShown(), "النقاط: 4");
  EXPECT_EQ(played(kHintGiven), 1);
  EXPECT_FALSE(keyboard().holder->tiles.empty());
  driver.advance(700);
  driver.tap("onLamp");
  EXPECT_EQ(app.coins().coins(), 4);
  driver.advance(scenes::DemoApp::kHintRearmMs);
  ASSERT_TRUE(driver.tap("onLamp"));
  EXPECT_EQ(app.coins().coins(), 3);

  back();
  ASSERT_EQ(scene(), "demo_home");
  EXPECT_EQ(coinsShown(), "النقاط: 3");

  // The fullscreen advert covers the screen; the back key closes it and nothing else.
  go("demoFullscreenButton");
  driver.advance(3000);
  ASSERT_TRUE(app.adPresenter().covering());
  EXPECT_NE(driver.find("adClose"), nullptr);
  back();
  EXPECT_FALSE(app.adPresenter().covering());
  EXPECT_EQ(scene(), "demo_home");
  EXPECT_FALSE(app.native().exitRequested());

  // A video watched to the end pays two coins.
  go("demoVideoButton");
  EXPECT_TRUE(app.adPresenter().covering());
  driver.advance(comm::StageAdPresenter::kVideoSeconds * 1000 + 500);
  EXPECT_FALSE(app.adPresenter().covering());
  EXPECT_EQ(app.coins().coins(), 5);
  EXPECT_EQ(coinsShown(), "النقاط: 5");

  go("demoBannerButton");
  driver.advance(3000);
  EXPECT_NE(stage.root().findByName("adBanner"), nullptr);
  go("demoBannerButton");
  EXPECT_EQ(stage.root().findByName("adBanner"), nullptr);

  driver.back();
  driver.settle();
  EXPECT_TRUE(app.native().exitRequested());
  EXPECT_TRUE(stage.quitRequested());
}

TEST_F(DemoAppTest, BackKeyChainTakesAlertsChangesAndOverlaysFirst) {
  // Dropped while a change runs.
  ASSERT_TRUE(driver.tap("demoBoardButton"));
  driver.back();
  driver.advance(400);
  EXPECT_EQ(scene(), "demo_board");
  EXPECT_FALSE(app.native().exitRequested());

  // Without coins the lamp opens an alert; the back key closes only the alert.
  app.coins().update(-app.coins().coins());
  driver.advance(1200);
  ASSERT_TRUE(driver.tap("onLamp"));
  ASSERT_EQ(app.native().alerts().size(), 1u);
  back();
  EXPECT_TRUE(app.native().alerts().empty());
  EXPECT_EQ(scene(), "demo_board");
  back();
  EXPECT_EQ(scene(), "demo_home");

  // The platform demonstration lives in a scene: its tile answers, the back key goes home.
  go("demoPlatformButton");
  ASSERT_EQ(scene(), "demo_platform");
  EXPECT_TRUE(driver.tap("demoTile"));
  back();
  EXPECT_EQ(scene(), "demo_home");
  EXPECT_FALSE(stage.quitRequested());

  // The scenes demonstration: its list returns to its own home, its overlay closes first.
  go("demoScenesButton");
  ASSERT_EQ(scene(), "demo_scenes");
  go("demoListButton");
  ASSERT_EQ(scene(), "demo_list");
  back();
  EXPECT_EQ(scene(), "demo_scenes");
  ASSERT_TRUE(driver.tap("demoOverlayButton"));
  driver.advance(500);
  ASSERT_NE(app.scenes().currentOverlay(), nullptr);
  back();
  EXPECT_EQ(app.scenes().currentOverlay(), nullptr);
  EXPECT_EQ(scene(), "demo_scenes");
  back();
  EXPECT_EQ(scene(), "demo_home");
  EXPECT_FALSE(app.native().exitRequested());
}

}  // namespace
