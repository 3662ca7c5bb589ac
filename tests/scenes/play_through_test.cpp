// Every shipped puzzle played to its end through the keyboard, as a player would: the story list
// from the tutorial on, one "next" after another, and every daily puzzle from the table's hand-over.
// The answers come from the records; each puzzle must end with the well-done panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/puzzle_list.hpp"
#include "play_fixture.hpp"
#include "scenes/scene_daily_puzzle.hpp"

namespace {

using plat::Json;
using testing_support::PlayFixture;
using testing_support::withoutAdverts;

struct PlayThrough : PlayFixture {
  double alphaOf(const std::string& name) {
    auto* o = stage.root().findByName(name);
    return o && o->isVisible() ? o->alpha() : 0;
  }
  // Closes what lies over the board after a finish: a prompt or a pack overlay, never the screen.
  void clearOverlays() {
    for (int i = 0; i < 5; ++i) {
      if (ctx().presenter.covering()) {
        driver.back();
      } else if (auto* ov = ctx().scenes.currentOverlay()) {
        ctx().scenes.hideOverlay(ov->instance());
      } else {
        return;
      }
      driver.advance(200);
    }
  }
  // Solves the open puzzle clue by clue (the tutorial's guided clues first); false (with a
  // failure) when it did not end well.
  bool solve(const std::string& what, std::vector<int> first = {}) {
    if (!kb()) {
      ADD_FAILURE() << what << ": no board";
      return false;
    }
    const bool guided = !first.empty();
    for (int guard = 0; guard < 12; ++guard) {
      auto open = base()->clues()->getRandomUnsolvedClue();
      if (open.empty()) break;
      int clue = open.front();
      if (!first.empty()) {
        clue = first.front();
        first.erase(first.begin());
      }
      if (guided && guard > 0) driver.advance(6000);  // the guidance fades the next keys in
      SCOPED_TRACE(what + ", clue " + std::to_string(clue));
      answer(clue);
      if (HasFatalFailure()) return false;
      clearOverlays();
    }
    driver.advance(2500);
    clearOverlays();
    driver.advance(500);
    if (alphaOf("wellDone") != 1) {
      ADD_FAILURE() << what << ": no well-done panel";
      return false;
    }
    return true;
  }
};

TEST_F(PlayThrough, EveryStoryPuzzleFromTheTutorialToTheEnd) {
  presetSetting("numOfDailySolved", 100000);  // every pack open
  presetSetting("firstTurnOn", false);
  options.config = withoutAdverts();
  openPuzzle();
  const int last = static_cast<int>(ctx().storyList().size());
  driver.advance(4000);  // the tutorial's guidance
  for (int level = 1; level <= last; ++level) {
    const std::string what = "level " + std::to_string(level);
    ASSERT_EQ(title(), "لغز " + std::to_string(level)) << what;
    ASSERT_TRUE(solve(what, level == 1 ? std::vector<int>{3, 5} : std::vector<int>{}));
    ASSERT_EQ(ctx().settings.getInt("maxSolvedLevelKey"), level);
    ASSERT_TRUE(driver.tap("nextButton")) << what;
    driver.advance(700);
  }
  // Past the last one: the end dialog.
  EXPECT_TRUE(dialogShown());
  EXPECT_EQ(dialogText("dialogTitle"), "ممتاز");
}

TEST_F(PlayThrough, EveryDailyPuzzle) {
  auto daily = core::loadPuzzleList(SC_SOURCE_DIR "/maker/daily_puzzles.txt");
  ASSERT_TRUE(daily) << daily.error;
  presetSetting("firstTurnOn", false);
  options.config = withoutAdverts();
  start();
  toMenu();
  ctx().scenes.registerScene("scene_dailytable", [] { return std::make_unique<plat::Scene>(); });
  const auto pool = static_cast<std::int64_t>(daily.value->size());
  for (std::size_t i = 0; i < daily.value->size(); ++i) {
    const std::string what = daily.value->at(i).puzzleId;
    ctx().scenes.gotoScene("scene_dailytable");
    driver.advance(100);
    scenes::DailyPuzzleParams p;
    p.puzzle = daily.value->at(i);
    p.statusKey = "2017-6-5-1-puzz_" + std::to_string(i + 1);
    p.puzzle.puzzleId = p.statusKey;
    p.today = "الإثنين";
    p.rowDate = "2017-6-5";
    p.puzzleFileName = "puzz_" + std::to_string(i + 1);
    p.poolSize = pool;
    ctx().scenes.gotoScene(scenes::scene_daily_puzzle::kName, {plat::SceneEffect::None, 0, p.toParams()});
    driver.advance(300);
    ASSERT_TRUE(solve(what));
    EXPECT_EQ(ctx().dailyStatus.get(p.statusKey, false), Json(true)) << what;
  }
}

}  // namespace
