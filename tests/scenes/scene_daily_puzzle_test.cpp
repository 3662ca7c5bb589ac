// The daily play screen over the shared base: its title, lamp, advert gate, the end of a puzzle
// with the daily bookkeeping and the bonus, the way back to the table, refused records.
#include <gtest/gtest.h>

#include "play_fixture.hpp"
#include "scenes/daily_puzzle_manager.hpp"
#include "scenes/scene_daily_puzzle.hpp"
#include "support/sample_puzzles.hpp"

namespace {

using plat::Json;
using scenes::DailyPuzzleParams;
using scenes::scene_daily_puzzle;
using testing_support::PlayFixture;

// The recorder event whose count and time the advert test reads and sets.
constexpr const char* kRequested = "fullscreenAdRequested";
constexpr std::int64_t kPool = 120;

// The cell of order i of 5 June 2017 (a Monday), as the table hands it over.
DailyPuzzleParams cell(int order, const std::string& rowDate = "2017-6-5", const std::string& today = "الإثنين") {
  // The result is dereferenced unchecked, so rowDate has to be a date that dayKeys accepts.
  auto keys = scene_daily_puzzle::dayKeys(rowDate, kPool);
  DailyPuzzleParams p;
  // The record gets an id that differs from the status key, so a test that finds progress under
  // the status key shows that the key was used and not the record's own id.
  p.puzzle = order == 2 ? testing_support::sample20("daily_file_id") : testing_support::sample16("daily_file_id");
  p.statusKey = (*keys)[static_cast<std::size_t>(order - 1)];
  p.today = today;
  p.puzzleOrder = order;
  p.rowDate = rowDate;
  // Cuts the file name off the end of the key: "2017-6-5-2-puzz_107" gives "puzz_107".
  p.puzzleFileName = p.statusKey.substr(p.statusKey.rfind("puzz_"));
  p.poolSize = kPool;
  return p;
}

// Runs the game up to the table's scene name, then opens cells from there. Call begin once per app
// run and before openCell. A test that starts a second run resets the app first.
struct DailyTest : PlayFixture {
  void begin(Json settings = Json::object()) {
    presetSetting("firstTurnOn", false);
    // Settings have to be stored before start, so that the app comes up with them.
    for (auto& [k, v] : settings.items()) presetSetting(k, v);
    start();
    toMenu();
    closeAdverts();
    // An empty scene takes the table's name, so the way back can be checked by scene name without
    // rows or downloads.
    ctx().scenes.registerScene("scene_dailytable", [] { return std::make_unique<plat::Scene>(); });
    ctx().scenes.gotoScene("scene_dailytable");
    driver.advance(100);
  }
  // Takes raw parameters so that a test can also pass values DailyPuzzleParams cannot hold. The
  // 300 ms run after the slide count toward the screen's timers.
  void openCell(const plat::SceneParams& params) {
    ctx().scenes.gotoScene(scene_daily_puzzle::kName, {plat::SceneEffect::SlideRight, 300, params});
    driver.settle();
    driver.advance(300);
    driver.settle();
  }
  void openCell(const DailyPuzzleParams& p) { openCell(p.toParams()); }
  void closeDialog() {
    if (dialogShown()) {
      driver.tap("dialogPositive");
      driver.advance(200);
    }
  }
};

TEST_F(DailyTest, TitleBalanceBannerLampAndReports) {
  begin();
  openCell(cell(2));
  EXPECT_EQ(scene(), "scene_daily_puzzle");
  EXPECT_EQ(title(), "لغز الإثنين 2");
  EXPECT_EQ(ctx().nav().returnTo, std::optional<std::string>("scene_dailytable"));
  auto* coins = stage.root().findByName("coinsCount");
  ASSERT_NE(coins, nullptr);
  EXPECT_GT(coins->alpha(), 0);
  EXPECT_EQ(stage.root().findByName("coinsArea"), nullptr);
  EXPECT_TRUE(ctx().ads.banners->calledShowBanner);
  EXPECT_TRUE(reported("OpenedDailyPuzzleScene"));
  EXPECT_FALSE(reported("OpenedPuzzleScene"));
  EXPECT_TRUE(crumb("daily_puzzle: createPuzzleObject " + cell(2).statusKey));
  EXPECT_TRUE(crumb("scene_daily_puzzle:create"));
  EXPECT_FALSE(crumb("setPuzzle"));
  // The lamp: 5,000 ms after show "did".
  driver.advance(4999 - 300);
  // With the 300 ms already run in openCell this is 4,999 ms, just short of the limit; the next
  // 301 ms pass it.
  EXPECT_FALSE(lampLit());
  driver.advance(301);
  EXPECT_TRUE(lampLit());
  // Progress of the cell lives under its status key.
  answer(1);
  EXPECT_TRUE(ctx().progress.store.get(cell(2).statusKey).is_object());
  EXPECT_TRUE(crumb("daily_puzzle: checkWord"));
  // crumb compares the whole text, so the prefixed "daily_puzzle: checkWord" does not count as
  // this one.
  EXPECT_FALSE(crumb("checkWord"));
}

TEST_F(DailyTest, BonusOnceAllThreeCellsOfADateAreSolvedInAnyOrder) {
  for (std::vector<int> order : {std::vector<int>{1, 2, 3}, std::vector<int>{3, 1, 2}}) {
    SCOPED_TRACE(order[0]);
    // Empties the documents folder so that the second order starts with no solved cells and a
    // count of zero.
    freshInstall();
    begin();
    std::int64_t coins = ctx().coins.coins();
    for (std::size_t k = 0; k < order.size(); ++k) {
      openCell(cell(order[k]));
      solveAll();
      driver.advance(500);
      // Only the third solved cell may bring the dialog and the one coin, whichever order number
      // it has.
      const bool last = k + 1 == order.size();
      EXPECT_EQ(ctx().settings.getInt("numOfDailySolved"), static_cast<std::int64_t>(k + 1));
      EXPECT_EQ(ctx().dailyStatus.get(cell(order[k]).statusKey), Json(true));
      EXPECT_EQ(dialogShown(), last);
      EXPECT_EQ(ctx().coins.coins(), coins + (last ? 1 : 0));
      if (last) {
        EXPECT_EQ(dialogText("dialogTitle"), "رائع");
        EXPECT_EQ(dialogText("dialogBody"), "حللت الغاز يوم الإثنين\nوحصلت على مساعدة للغد");
        closeDialog();
      }
      ASSERT_TRUE(driver.tap("nextButton"));
      driver.advance(400);
      EXPECT_EQ(scene(), "scene_dailytable");
    }
    // The text is the row date 2017-6-5 with a 3 joined on directly, not a day 53.
    EXPECT_TRUE(reported("SolvedbyDate", "2017-6-53"));
    EXPECT_TRUE(reported("SolvedbyPuzzle", cell(3).puzzleFileName));
    EXPECT_FALSE(reported("Progress"));
    // Daily puzzles leave the story progress untouched.
    EXPECT_EQ(ctx().settings.getInt("maxSolvedLevelKey"), 0);
    app.reset();
  }
}

TEST_F(DailyTest, APuzzleEndedAgainAddsNothingAndOneFoundSolvedIsMarked) {
  // Solved in the progress store, never marked (the run ended in between).
  Json all = Json::object();
  auto p = cell(1);
  // A clue counts as solved when its stored number equals its syllable count; the keys are clue
  // numbers from 1.
  for (std::size_t i = 0; i < p.puzzle.clues.size(); ++i) all[std::to_string(i + 1)] = p.puzzle.clues[i].syllables.size();
  presetProgress(p.statusKey, all);
  begin();
  openCell(p);
  // No key was tapped: opening the cell is enough to mark it and raise the count.
  EXPECT_EQ(ctx().dailyStatus.get(p.statusKey), Json(true));
  EXPECT_EQ(ctx().settings.getInt("numOfDailySolved"), 1);
  driver.advance(500);
  ASSERT_TRUE(driver.tap("nextButton"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_dailytable");
  // Opened again: already marked, nothing more.
  openCell(p);
  EXPECT_EQ(ctx().settings.getInt("numOfDailySolved"), 1);
}

TEST_F(DailyTest, AdvertGateOfOneHundredAndTwentySeconds) {
  struct Case {
    int maxSolved;
    double since;
    bool requested;
  };
  // Level 3 gets no advert however long the wait; level 4 gets none after 119 s and one after 121
  // s.
  for (Case c : {Case{3, 1000, false}, Case{4, 119, false}, Case{4, 121, true}}) {
    SCOPED_TRACE(c.since);
    freshInstall();
    begin(Json{{"maxSolvedLevelKey", c.maxSolved}});
    loop.setWallSeconds(loop.wallSeconds() + 1000);
    openCell(cell(1));
    for (int i = 1; i <= 5; ++i) answer(i);
    EXPECT_EQ(saw("possiblyLoadAd called load"), c.maxSolved >= 4);
    // Restarts the gap at a known moment, so c.since alone decides how long ago the last request
    // was when the sixth clue is answered.
    ctx().recorder.record(kRequested);
    loop.setWallSeconds(loop.wallSeconds() + c.since);
    // Read after the record above, so only a request made by the finish can raise it.
    std::int64_t before = ctx().recorder.timesOccured(kRequested);
    answer(6);
    EXPECT_EQ(ctx().recorder.timesOccured(kRequested), before + (c.requested ? 1 : 0));
    // With an advert requested the panel is still hidden after 1,900 ms; without one it is fully
    // shown within 300 ms.
    driver.advance(c.requested ? 1900 : 300);
    EXPECT_DOUBLE_EQ(stage.root().findByName("wellDone")->alpha(), c.requested ? 0 : 1);
    app.reset();
    // Drops this run's lines, so that the load seen in the 119 s case cannot satisfy the check in
    // the 121 s case.
    console.clear();
  }
}

TEST_F(DailyTest, BackButtonAndBackKeyLeadToTheTable) {
  begin();
  openCell(cell(1));
  ASSERT_TRUE(driver.tap("backButton"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_dailytable");
  openCell(cell(1));
  driver.back();
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_dailytable");
  EXPECT_FALSE(ctx().ads.banners->calledShowBanner);
}

TEST_F(DailyTest, RefusedRecordOrParametersShowTheNoConnectionDialogAndGoBack) {
  begin();
  auto bad = cell(1);
  // Leaves five clues, while the screen wants six.
  bad.puzzle.clues.pop_back();
  plat::SceneParams wrongType = cell(1).toParams();
  // Text where a number belongs; the third case has no values at all.
  wrongType.values["puzzleOrder"] = "two";
  for (const plat::SceneParams& params : {bad.toParams(), wrongType, plat::SceneParams{}}) {
    openCell(params);
    driver.advance(300);
    EXPECT_EQ(kb(), nullptr);
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(dialogText("dialogTitle"), "لا يوجد إتصال");
    EXPECT_EQ(dialogText("dialogBody"), "لتحميل لغز اليوم\nتأكد من إتصالك بالإنترنت");
    ASSERT_TRUE(driver.tap("dialogPositive"));
    driver.advance(500);
    EXPECT_EQ(scene(), "scene_dailytable");
  }
  EXPECT_TRUE(saw("puzzle==6"));
}

TEST(DailyKeys, DayKeysFollowTheDailyRuleAndTheTablesText) {
  auto keys = scene_daily_puzzle::dayKeys("2017-6-5", 120);
  ASSERT_TRUE(keys);
  plat::CivilTime d;
  d.year = 2017;
  d.month = 6;
  d.day = 5;
  // The day of the year counts from 1: 151 days up to the end of May, plus 5.
  d.yday = 156;
  for (int i = 1; i <= 3; ++i) EXPECT_EQ((*keys)[static_cast<std::size_t>(i - 1)], scenes::statusKey(d, i, 120));
  // Three files a day: 155 full days use 465, so order 2 is number 467, and 467 - 3 * 120 = 107.
  EXPECT_EQ((*keys)[1], "2017-6-5-2-puzz_107");
  // 31 December of a leap year is day 366; a pool of 1 puts file 1 everywhere.
  EXPECT_EQ((*scene_daily_puzzle::dayKeys("2016-12-31", 1))[2], "2016-12-31-3-puzz_1");
  // Covers missing parts, a month and a day that do not exist, a year that is no number, and a
  // trailing dash.
  for (const char* bad : {"", "2017-6", "2017-13-1", "2017-2-30", "x-1-1", "2017-6-5-"})
    EXPECT_FALSE(scene_daily_puzzle::dayKeys(bad, 120)) << bad;
}

}  // namespace
