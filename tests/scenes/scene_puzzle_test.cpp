// The story play screen played headless through its keys, check button, lamp and panels.
#include <gtest/gtest.h>

#include <set>

#include "core/model/puzzle_list.hpp"
#include "play_fixture.hpp"
#include "scenes/play_extras.hpp"
#include "support/killed_copy.hpp"
#include "support/sample_puzzles.hpp"

namespace {

using plat::Json;
using testing_support::clue;
using testing_support::PlayFixture;
using testing_support::ProbeScene;

constexpr const char* kWrong = "022740663-wrong-answer-alert-14.mp3";
constexpr const char* kCorrect = "055275406-good-idea.mp3";
constexpr const char* kCleared = "039475997-game-win-ident-4.mp3";
constexpr const char* kRequested = "fullscreenAdRequested";

struct PuzzleTest : PlayFixture {
  Json overlayParams;
  // Probe overlays under the names of the reward and share overlays.
  void probeOverlays() {
    for (const char* n : {"overlay_gethints", "overlay_finishedpack", "overlay_askfriends"})
      ctx().scenes.registerScene(n, [this] { return std::make_unique<ProbeScene>(&overlayParams); });
  }
  std::string overlay() { return ctx().scenes.currentOverlay() ? ctx().scenes.currentOverlay()->name() : ""; }
  // Starts at level `level` (maxSolvedLevelKey one below) of the shipped list.
  void openLevel(int level, Json extra = Json::object()) {
    presetSetting("maxSolvedLevelKey", level - 1);
    presetSetting("firstTurnOn", false);
    for (auto& [k, v] : extra.items()) presetSetting(k, v);
    openPuzzle();
    probeOverlays();
  }
  // Past the fullscreen window of any earlier request.
  void quietAdverts() { loop.setWallSeconds(loop.wallSeconds() + 1000); }
  void closeDialogByBack() {
    driver.back();
    driver.advance(200);
  }
  double alphaOf(const std::string& name) {
    auto* o = stage.root().findByName(name);
    return o ? o->alpha() : -1;
  }
};

// A tutorial and three story records: a two-word answer with a spaced syllable and a clue whose
// key of letters "تف" equals that syllable without its space.
// Progress counts of a puzzle with every clue answered.
Json solvedCounts(const core::PuzzleRecord& r) {
  Json j = Json::object();
  for (std::size_t i = 0; i < r.clues.size(); ++i) j[std::to_string(i + 1)] = r.clues[i].syllables.size();
  return j;
}

core::PuzzleList smallList() {
  core::PuzzleRecord tut = testing_support::sample16("id_tut1");
  core::PuzzleRecord a = testing_support::sample16("s_a");
  a.clues[5] = clue("فاكهة حمراء", {{"ت", "ف"}, {"ا", "ح"}});
  return {tut, a, testing_support::sample20("s_b"), testing_support::sample16("s_c")};
}

TEST_F(PuzzleTest, LevelChoice) {
  struct Case {
    Json maxSolved;
    int level;
    bool board;
  };
  const int last = static_cast<int>(core::loadPuzzleList(SC_DATA_DIR "/puzzles.txt").value->size());
  // A first start, a level in the list, settings of the wrong type read as their default, and
  // numbers past the list (up to the settings' bound of 2^53) clamped to it: the end, no board.
  for (Case c : {Case{0, 1, true}, Case{7, 8, true}, Case{"seven", 1, true}, Case{Json::array(), 1, true},
                 Case{-5, 1, true}, Case{4294967301LL, last, false}, Case{2147483647, last, false},
                 Case{9007199254740992LL, last, false}}) {
    SCOPED_TRACE(c.maxSolved.dump());
    presetSetting("maxSolvedLevelKey", c.maxSolved);
    openPuzzle();
    EXPECT_EQ(screen()->level(), c.level);
    EXPECT_EQ(title(), "لغز " + std::to_string(c.level));
    EXPECT_EQ(kb() != nullptr, c.board);
    if (!c.board) {
      driver.advance(600);
      EXPECT_EQ(dialogText("dialogTitle"), "ممتاز");
    }
    app.reset();
  }
}

TEST_F(PuzzleTest, TutorialShowsOnlyClueThreeHidesTheLampAndBalance) {
  openPuzzle();
  driver.advance(3000);
  EXPECT_TRUE(screen()->keyboard()->helpMode);
  EXPECT_DOUBLE_EQ(alphaOf("coinsCount"), 0);
  EXPECT_DOUBLE_EQ(alphaOf("addCoins"), 0);
  EXPECT_DOUBLE_EQ(kb()->holder->hintsButton->offLamp->alpha(), 0);
  // Card 3's text shows, the others' stay hidden; only clue 3's keys are shown.
  auto* c3 = base()->clues()->tiles[2];
  auto* c1 = base()->clues()->tiles[0];
  EXPECT_DOUBLE_EQ(c3->textclue->alpha(), 1);
  EXPECT_DOUBLE_EQ(c1->textclue->alpha(), 0);
  // The tap area still opens the free hints.
  ASSERT_TRUE(driver.tap("coinsArea"));
  driver.advance(500);
  EXPECT_EQ(overlay(), "overlay_gethints");
  driver.advance(20000);
  EXPECT_FALSE(lampLit());
}

TEST_F(PuzzleTest, HalfDoneLevelRestoredAndSolvedLevelsSkipped) {
  start(false);
  const core::PuzzleList list = ctx().storyList();
  std::string id8 = list[7].puzzleId, id9 = list[8].puzzleId, id10 = list[9].puzzleId;
  int total1 = static_cast<int>(list[7].clues[0].syllables.size());
  app.reset();
  // Level 8 half done: clue 1 answered, clue 4 hinted once.
  presetProgress(id8, Json{{"1", total1}, {"4", 1}});
  presetSetting("maxSolvedLevelKey", 7);
  openPuzzle();
  EXPECT_EQ(screen()->level(), 8);
  EXPECT_TRUE(base()->clues()->tiles[0]->isAnswered());
  EXPECT_EQ(base()->clues()->tiles[3]->numOfRevealedSyllables, 1);
  EXPECT_EQ(kb()->tiles.size(), core::syllableTotal(list[7]) - static_cast<std::size_t>(total1));
  app.reset();

  // Levels 8 and 9 solved with a lost settings file: the tutorial, then "next" steps over both.
  presetProgress(id8, solvedCounts(list[7]));
  presetProgress(id9, solvedCounts(list[8]));
  presetSetting("maxSolvedLevelKey", 7);
  openPuzzle();
  EXPECT_EQ(screen()->level(), 10);
  EXPECT_TRUE(saw("already solved this, advance"));
  EXPECT_EQ(base()->puzzleObject()->getID(), id10);
  app.reset();

  // From the tutorial (settings lost), "next" runs the skip too, bounded by the list.
  for (int l = 2; l <= 7; ++l) presetProgress(list[static_cast<std::size_t>(l - 1)].puzzleId, solvedCounts(list[static_cast<std::size_t>(l - 1)]));
  files.removeDoc("settings");
  openPuzzle();
  ASSERT_EQ(screen()->level(), 1);
  driver.advance(4000);
  // The tutorial: clue 3, then clue 5, then the rest.
  answer(3);
  driver.advance(5000);  // clue 5's four keys fade in one after the other
  answer(5);
  driver.advance(2000);
  solveAll();
  driver.advance(500);
  EXPECT_EQ(ctx().settings.getInt("maxSolvedLevelKey"), 1);  // level 1 writes it too
  ASSERT_TRUE(driver.tap("nextButton"));
  driver.advance(600);
  EXPECT_EQ(screen()->level(), 10);
  EXPECT_EQ(title(), "لغز 10");
}

TEST_F(PuzzleTest, AnswerCheckTable) {
  useList(smallList());
  presetSetting("maxSolvedLevelKey", 1);
  openPuzzle();
  ASSERT_EQ(screen()->level(), 2);
  auto& progress = ctx().progress.store;

  // Correct: card revealed, sound, full count saved, keys gone.
  std::size_t keys = kb()->tiles.size();
  answer(4);
  EXPECT_TRUE(base()->clues()->tiles[3]->isAnswered());
  EXPECT_EQ(plays(kCorrect), 1u);
  EXPECT_EQ(progress.get("s_a").value("4", 0), 2);
  EXPECT_EQ(kb()->tiles.size(), keys - 2);

  // Wrong: the keys shake and stay in the holder.
  driver.tap(keyFor(clueOf(1).syllables[0]));
  driver.tap(keyFor(clueOf(2).syllables[1]));
  driver.advance(400);
  check();
  EXPECT_EQ(plays(kWrong), 1u);
  EXPECT_TRUE(saw("Wrong answer"));
  EXPECT_EQ(kb()->holder->tiles.size(), 2u);
  // Take them back home.
  while (!kb()->holder->tiles.empty()) {
    driver.tap(kb()->holder->tiles.back()->getDisplayObject()->name());
    driver.settle();
  }

  // The spaced key "تف " of clue 5 stands for clue 6's "تف": clue 6 is answered with it.
  core::SylTile* spaced = nullptr;
  for (auto& k : kb()->tiles)
    if (k->syl == core::Syllable{"ت", "ف", " "}) spaced = k.get();
  ASSERT_NE(spaced, nullptr);
  driver.tap(spaced->getDisplayObject()->name());
  driver.tap(keyFor({"ا", "ح"}));
  driver.advance(400);
  check();
  driver.advance(100);
  EXPECT_TRUE(base()->clues()->tiles[5]->isAnswered());
  EXPECT_TRUE(saw("check a puzzle with space"));

  // A second tap on the fading check button after a correct answer does nothing.
  answer(3);
  std::size_t wrongBefore = plays(kWrong);
  driver.tap("checkOn");
  driver.advance(50);
  EXPECT_EQ(plays(kWrong), wrongBefore);
}

TEST_F(PuzzleTest, AnsweredClueSpelledAgainIsWrong) {
  // Two clues with equal syllables: the first answer takes clue 1, the same entry then clue 2,
  // and a third entry of those letters (none left) cannot be built; instead a clue answered
  // before is spelled with keys of another: no match.
  core::PuzzleRecord r = testing_support::sample16("s_eq");
  r.clues[2] = clue("ملك الغابة", {{"أ"}, {"س", "د"}});
  r.clues[5] = clue("حيوان مفترس", {{"س", "د"}, {"أ"}});
  useList({testing_support::sample16("id_tut1"), r});
  presetSetting("maxSolvedLevelKey", 1);
  openPuzzle();
  answer(3);  // "أ" + "سد"
  ASSERT_TRUE(base()->clues()->tiles[2]->isAnswered());
  // Clue 6's keys spell clue 3 again when entered in clue 3's order.
  driver.tap(keyFor({"أ"}));
  driver.tap(keyFor({"س", "د"}));
  driver.advance(400);
  check();
  EXPECT_EQ(plays(kWrong), 1u);
  EXPECT_FALSE(base()->clues()->tiles[5]->isAnswered());
  EXPECT_EQ(kb()->holder->tiles.size(), 2u);
}

TEST_F(PuzzleTest, HintsWithBalanceOneThenZero) {
  useList(smallList());
  presetSetting("maxSolvedLevelKey", 2);
  presetSetting("coins1", 1);
  presetSetting("firstTurnOn", false);
  openPuzzle();
  probeOverlays();
  driver.advance(10000);
  ASSERT_TRUE(lampLit());
  driver.advance(600);
  ASSERT_TRUE(driver.tap("onLamp"));
  driver.settle();
  EXPECT_EQ(ctx().coins.coins(), 0);
  EXPECT_FALSE(lampLit());
  ASSERT_FALSE(kb()->holder->tiles.empty());
  EXPECT_TRUE(reported("Hardness", "used_hint_3"));
  // The hinted count is stored under the puzzle's id.
  const Json saved = ctx().progress.store.get("s_b");
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved.size(), 1u);
  driver.advance(7999);
  EXPECT_FALSE(lampLit());
  driver.advance(1);
  EXPECT_TRUE(lampLit());
  driver.advance(600);
  ASSERT_TRUE(driver.tap("onLamp"));
  driver.advance(500);
  EXPECT_EQ(overlay(), "overlay_gethints");
  EXPECT_TRUE(lampLit());
}

TEST_F(PuzzleTest, ArmingAndTheExplanationOncePerInstall) {
  useList(smallList());
  presetSetting("maxSolvedLevelKey", 2);
  openPuzzle();  // firstTurnOn at its default
  driver.advance(9999);
  EXPECT_FALSE(lampLit());
  driver.advance(1);
  EXPECT_TRUE(lampLit());
  driver.advance(499);
  EXPECT_FALSE(dialogShown());
  driver.advance(1);
  driver.advance(500);
  ASSERT_TRUE(dialogShown());
  EXPECT_EQ(dialogText("dialogTitle"), "عند الحاجة");
  EXPECT_EQ(dialogText("dialogBody"), "عندما تضغط على المصباح المضيء\nسيتم كشف بعض المقاطع");
  EXPECT_FALSE(ctx().settings.getBool("firstTurnOn"));
  app.reset();
  openPuzzle();
  driver.advance(12000);
  EXPECT_TRUE(lampLit());
  EXPECT_FALSE(dialogShown());
}

// Leaving within 500 ms of the first lighting: the explanation neither shows over the menu nor is
// lost; the next lighting shows it, once.
TEST_F(PuzzleTest, ExplanationOutlivesALeaveRightAfterTheFirstLighting) {
  struct Case {
    const char* name;
    std::int64_t after;  // ms after the lighting
    bool byKey;          // the back key (150 ms slide) or the back button (300 ms)
  };
  for (Case c : {Case{"backKey", 250, true}, Case{"backButton", 400, false}}) {
    SCOPED_TRACE(c.name);
    freshInstall();
    useList(smallList());
    presetSetting("maxSolvedLevelKey", 2);
    openPuzzle();
    driver.advance(10000);
    ASSERT_TRUE(lampLit());
    driver.advance(c.after);
    if (c.byKey)
      driver.back();
    else
      ASSERT_TRUE(driver.tap("backButton"));
    driver.advance(2000);
    EXPECT_EQ(scene(), "scene_mm");
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(ctx().settings.getBool("firstTurnOn"));

    ctx().scenes.gotoScene("scene_puzzle");
    driver.advance(10000);
    ASSERT_TRUE(lampLit());
    EXPECT_TRUE(ctx().settings.getBool("firstTurnOn"));
    driver.advance(500);
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(dialogText("dialogTitle"), "عند الحاجة");
    EXPECT_FALSE(ctx().settings.getBool("firstTurnOn"));
    closeDialogByBack();
    driver.back();
    driver.advance(500);
    ctx().scenes.gotoScene("scene_puzzle");
    driver.advance(11000);
    EXPECT_TRUE(lampLit());
    EXPECT_FALSE(dialogShown());
    app.reset();
  }
}

TEST_F(PuzzleTest, FinishOfAPackShowsTheOverlayAndNoAdvert) {
  openLevel(20);
  quietAdverts();
  std::int64_t before = ctx().recorder.timesOccured(kRequested);
  solveAll();
  EXPECT_EQ(ctx().settings.getInt("maxSolvedLevelKey"), 20);
  EXPECT_EQ(overlay(), "overlay_finishedpack");
  EXPECT_EQ(overlayParams, (Json{{"levelReached", 20}}));
  EXPECT_EQ(ctx().recorder.timesOccured(kRequested), before);
  EXPECT_EQ(plays(kCleared), 1u);
  EXPECT_TRUE(reported("Solved", "level_20"));
  EXPECT_TRUE(reported("reached_level_20"));
  EXPECT_TRUE(reported("Raseed", "level_20"));
  driver.advance(300);
  EXPECT_DOUBLE_EQ(alphaOf("wellDone"), 1);  // no advert: at once
}

// The "P1" gate: maxSolvedLevelKey at least 4 (the level just finished) and no request in 150 s.
TEST_F(PuzzleTest, FullscreenGateAndPanelDelay) {
  struct Case {
    int level;
    double sinceLast;  // seconds since the last request
    bool requested;
  };
  for (Case c : {Case{3, 1000, false}, Case{4, 1000, true}, Case{5, 100, false}, Case{5, 149, false},
                 Case{5, 151, true}}) {
    SCOPED_TRACE(c.level * 10000 + c.sinceLast);
    openLevel(c.level);
    quietAdverts();
    for (int i = 1; i <= 4; ++i) answer(i);
    EXPECT_FALSE(saw("possiblyLoadAd"));
    answer(5);
    // The fifth answer preloads only from level 5 on (maxSolvedLevelKey the level before).
    EXPECT_TRUE(saw("possiblyLoadAd"));
    EXPECT_EQ(saw("possiblyLoadAd called load"), c.level >= 5);
    ctx().recorder.record(kRequested);
    loop.setWallSeconds(loop.wallSeconds() + c.sinceLast);
    std::int64_t before = ctx().recorder.timesOccured(kRequested);
    answer(6);
    EXPECT_EQ(ctx().recorder.timesOccured(kRequested), before + (c.requested ? 1 : 0));
    driver.advance(c.requested ? 1900 : 300);
    EXPECT_DOUBLE_EQ(alphaOf("wellDone"), c.requested ? 0 : 1);
    if (c.requested) {
      driver.advance(400);
      EXPECT_DOUBLE_EQ(alphaOf("wellDone"), 1);
    }
    app.reset();
    console.clear();
  }
}

TEST_F(PuzzleTest, NextTable) {
  struct Case {
    int finished;
    int daily;
    std::string expect;  // "lock", "end" or the next title
  };
  // Level 1 is the tutorial, so the last level is the list's size.
  const int last = static_cast<int>(core::loadPuzzleList(SC_DATA_DIR "/puzzles.txt").value->size());
  for (Case c : {Case{200, 19, "lock"}, Case{200, 20, "لغز 201"}, Case{213, 0, "لغز 214"}, Case{last, 300, "end"}}) {
    SCOPED_TRACE(c.finished);
    freshInstall();
    openLevel(c.finished, Json{{"numOfDailySolved", c.daily}});
    solveAll();
    driver.advance(2500);
    // The pack overlay is no part of this.
    ctx().scenes.hideOverlay(ctx().scenes.currentOverlay() ? ctx().scenes.currentOverlay()->instance() : 0);
    driver.advance(200);
    ASSERT_TRUE(driver.tap("nextButton"));
    driver.advance(600);
    if (c.expect == "lock") {
      ASSERT_TRUE(dialogShown());
      EXPECT_EQ(dialogText("dialogTitle"), "المجموعة مغلقة");
      EXPECT_EQ(dialogText("dialogBody"), "تحتاج لحل 20 من الألغاز اليومية\nحتى الآن حللت 19");
    } else if (c.expect == "end") {
      ASSERT_TRUE(dialogShown());
      EXPECT_EQ(dialogText("dialogTitle"), "ممتاز");
      EXPECT_EQ(dialogText("dialogBody"),
                "أنهيت كل الألغاز المتوفرة حالياء\nإدخل مجموعة اللغز اليومي لحل ألغاز جديدة");
    } else {
      EXPECT_EQ(title(), c.expect);
      EXPECT_NE(kb(), nullptr);
      EXPECT_EQ(driver.find("wellDone"), nullptr);
    }
    if (c.expect == "lock" || c.expect == "end") {
      // Closed by the back key: the panel stays and "التالي" works again; its button leads home.
      closeDialogByBack();
      EXPECT_FALSE(dialogShown());
      ASSERT_TRUE(driver.tap("nextButton"));
      driver.advance(600);
      ASSERT_TRUE(dialogShown());
      ASSERT_TRUE(driver.tap("dialogPositive"));
      driver.advance(500);
      EXPECT_EQ(scene(), "scene_mm");
    }
    app.reset();
  }
}

// Levels solved in the progress store beyond maxSolvedLevelKey (an older or restored settings
// file): the skip over them lands on level 201, whose pack needs 20 daily puzzles, both from
// "التالي" and when the screen opens. A lock there counts the skipped levels as solved, so the
// menu stays on the locked pack and the daily table opens even from a file far behind.
TEST_F(PuzzleTest, SkipOverSolvedLevelsMeetsThePackLock) {
  start(false);
  const core::PuzzleList list = ctx().storyList();
  app.reset();
  struct Case {
    bool viaNext;  // finish level maxSolved + 1, then "التالي"; else open the screen
    int maxSolved;
    int daily;
    bool locked;
  };
  for (Case c : {Case{true, 198, 0, true}, Case{true, 198, 19, true}, Case{true, 198, 20, false},
                 Case{false, 199, 0, true}, Case{false, 199, 20, false}, Case{false, 100, 0, true}}) {
    SCOPED_TRACE(std::string(c.viaNext ? "next " : "open ") + std::to_string(c.maxSolved) + "/" +
                 std::to_string(c.daily));
    freshInstall();
    for (int l = c.maxSolved + (c.viaNext ? 2 : 1); l <= 200; ++l)
      presetProgress(list[static_cast<std::size_t>(l - 1)].puzzleId, solvedCounts(list[static_cast<std::size_t>(l - 1)]));
    openLevel(c.maxSolved + 1, Json{{"numOfDailySolved", c.daily}});
    if (c.viaNext) {
      ASSERT_EQ(screen()->level(), 199);
      solveAll();
      driver.advance(2500);
      closeAdverts();
      ASSERT_TRUE(driver.tap("nextButton"));
    }
    driver.advance(600);
    if (c.locked) {
      ASSERT_TRUE(dialogShown());
      EXPECT_EQ(dialogText("dialogTitle"), "المجموعة مغلقة");
      EXPECT_EQ(dialogText("dialogBody"),
                "تحتاج لحل 20 من الألغاز اليومية\nحتى الآن حللت " + std::to_string(c.daily));
      // The finished board and its title stay; a fresh screen builds no board.
      if (c.viaNext) {
        EXPECT_EQ(title(), "لغز 199");
      }
      EXPECT_EQ(kb() != nullptr, c.viaNext);
      EXPECT_EQ(ctx().settings.getInt("maxSolvedLevelKey"), 200);
      ASSERT_TRUE(driver.tap("dialogPositive"));
      driver.advance(500);
      EXPECT_EQ(scene(), "scene_mm");
    } else {
      EXPECT_FALSE(dialogShown());
      EXPECT_EQ(screen()->level(), 201);
      EXPECT_EQ(title(), "لغز 201");
      EXPECT_NE(kb(), nullptr);
    }
    app.reset();
  }
}

TEST_F(PuzzleTest, IndexPastTheListShowsTheEndDialogWithoutABoard) {
  useList(smallList());
  presetSetting("maxSolvedLevelKey", 4);
  openPuzzle();
  driver.advance(600);
  EXPECT_EQ(kb(), nullptr);
  ASSERT_TRUE(dialogShown());
  EXPECT_EQ(dialogText("dialogTitle"), "ممتاز");
  closeDialogByBack();
  // The header and its back button are there.
  ASSERT_TRUE(driver.tap("backButton"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_mm");
}

TEST_F(PuzzleTest, RefusedRecordsGetTheHeaderOnly) {
  core::PuzzleRecord five = testing_support::sample16("s_five");
  five.clues.pop_back();
  core::PuzzleRecord odd = testing_support::sample16("s_odd");
  odd.clues[0] = clue("عاصمة مصر", {{"ا", "ل"}, {"ق", "ا", "ه", "ر", "ة"}});  // 15 syllables
  useList({testing_support::sample16("id_tut1"), testing_support::sample16("s_ok"), five, odd});
  presetSetting("maxSolvedLevelKey", 2);
  openPuzzle();
  EXPECT_TRUE(saw("puzzle==6"));
  EXPECT_EQ(kb(), nullptr);
  EXPECT_NE(driver.find("backButton"), nullptr);
  app.reset();
  // "next" checks the record before it builds it.
  presetSetting("maxSolvedLevelKey", 2);
  presetProgress("s_five", Json{{"1", 3}, {"2", 3}, {"3", 2}, {"4", 2}, {"5", 4}});
  openPuzzle();  // level 3 "solved" by the progress: the skip lands on the 15-syllable record
  EXPECT_TRUE(saw("syls==16 or 20"));
  EXPECT_EQ(kb(), nullptr);
  app.reset();
  console.clear();
  files.removeDoc("puzzles_status_file_1");
  presetSetting("maxSolvedLevelKey", 1);
  openPuzzle();
  solveAll();
  driver.advance(500);
  ASSERT_TRUE(driver.tap("nextButton"));
  driver.advance(600);
  EXPECT_TRUE(saw("puzzle==6"));
  EXPECT_EQ(kb(), nullptr);
  EXPECT_EQ(title(), "لغز 3");
  ASSERT_TRUE(driver.tap("backButton"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_mm");
}

TEST_F(PuzzleTest, LeavingSoonAfterNextOrATutorialAnswer) {
  useList(smallList());
  presetSetting("maxSolvedLevelKey", 1);
  openPuzzle();
  solveAll();
  driver.advance(500);
  ASSERT_TRUE(driver.tap("nextButton"));
  driver.advance(100);
  driver.back();
  driver.advance(20000);
  EXPECT_EQ(scene(), "scene_mm");
  EXPECT_EQ(ctx().scenes.find("scene_puzzle"), nullptr);
  app.reset();

  files.removeDoc("settings");
  openPuzzle();
  driver.advance(4000);
  answer(3);
  driver.advance(200);
  ASSERT_TRUE(driver.tap("backButton"));
  driver.advance(20000);
  EXPECT_EQ(scene(), "scene_mm");
  EXPECT_FALSE(crumb("checkIfHintsAvailable"));
}

TEST_F(PuzzleTest, BannerRules) {
  useList(smallList());
  presetSetting("maxSolvedLevelKey", 1);
  openPuzzle();  // level 2: none
  EXPECT_FALSE(ctx().ads.banners->calledShowBanner);
  solveAll();
  driver.advance(500);
  ASSERT_TRUE(driver.tap("nextButton"));  // to level 3: asked
  driver.advance(600);
  EXPECT_TRUE(ctx().ads.banners->calledShowBanner);
  driver.back();
  driver.advance(400);
  EXPECT_FALSE(ctx().ads.banners->calledShowBanner);
  ctx().scenes.gotoScene("scene_puzzle");  // level 3 from the menu: at show "did"
  driver.advance(600);
  EXPECT_TRUE(ctx().ads.banners->calledShowBanner);
}

// The banner stand-ins answer 1,500 ms after the request: a screen left before then leaves no
// banner on the menu, and the next screen's banner still comes.
TEST_F(PuzzleTest, BannerOfAScreenLeftBeforeItArrivesIsNotShown) {
  useList(smallList());
  presetSetting("maxSolvedLevelKey", 2);
  presetSetting("firstTurnOn", false);
  openPuzzle();  // level 3: the banner is asked for at show "did"
  auto banner = [this] { return stage.root().findByName("adBanner") != nullptr; };
  driver.advance(700);
  EXPECT_FALSE(banner());
  driver.back();
  driver.advance(5000);
  EXPECT_EQ(scene(), "scene_mm");
  EXPECT_FALSE(banner());

  ctx().scenes.gotoScene("scene_puzzle", {plat::SceneEffect::SlideRight, 300, {}});
  driver.advance(300 + 1499);
  EXPECT_FALSE(banner());
  driver.advance(1);
  EXPECT_TRUE(banner());
  driver.back();
  driver.advance(500);
  EXPECT_FALSE(banner());
}

// "Share this puzzle" opens the ask-friends overlay 300 ms later over the screen that asked; a back
// key in between leaves the menu without it, and nothing is paid.
TEST_F(PuzzleTest, AskFriendsOpensOnlyOverThePlayScreenThatAsked) {
  for (bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "leave" : "stay");
    freshInstall();
    useList(smallList());
    presetSetting("maxSolvedLevelKey", 2);
    presetSetting("firstTurnOn", false);
    http.respond(plat::BuildConfig::loadDefault().get("timeSourceUrl"), 200, "ok",
                 {{"Date", "Sun, 04 Jun 2017 10:00:00 GMT"}});
    openPuzzle();
    ctx().share.config().installed = {"facebook"};
    ASSERT_TRUE(driver.tap("coinsArea"));
    driver.advance(2500);
    ASSERT_EQ(overlay(), "overlay_gethints");
    const std::int64_t before = ctx().coins.coins();
    ASSERT_TRUE(driver.tap("getHints_shareQ"));
    driver.advance(250);
    if (leave) driver.back();
    driver.advance(1000);
    EXPECT_EQ(scene(), leave ? "scene_mm" : "scene_puzzle");
    EXPECT_EQ(overlay(), leave ? "" : "overlay_askfriends");
    EXPECT_EQ(driver.tap("askFriends_facebook"), !leave);
    driver.advance(4000);
    EXPECT_EQ(ctx().coins.coins(), before + (leave ? 0 : 3));
    EXPECT_EQ(ctx().settings.getInt(core::app_settings::numberOfAskedFriends), leave ? 0 : 1);
    app.reset();
  }
}

TEST_F(PuzzleTest, SendToFriendPromptsAndTheGiftAfterLeaving) {
  struct Case {
    int level;
    std::string title;
    std::string body;
    int gift;
  };
  const std::string ask = "هل تود إرسال اللعبة كرسالة (مسج) لأحد أصدقائك ليشاركك في ألتحدي ؟";
  for (Case c : {Case{25, "هدية 2 مساعدات", ask + "\nوستحصل على مساعدات", 2}, Case{18, "", ask, 0}}) {
    SCOPED_TRACE(c.level);
    freshInstall();
    openLevel(c.level);
    answer(1);
    driver.advance(500);
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(dialogText("dialogTitle"), c.title);
    EXPECT_EQ(dialogText("dialogBody"), c.body);
    EXPECT_EQ(buttonLabel("dialogPositive"), "لا");
    EXPECT_EQ(buttonLabel("dialogNegative"), "نــــعم");
    std::int64_t coins = ctx().coins.coins();
    // Pressed twice before the dialog closes: one payment.
    ASSERT_TRUE(driver.tap("dialogNegative"));
    driver.tap("dialogNegative");
    driver.settle();
    EXPECT_TRUE(ctx().settings.getBool("smf"));
    ASSERT_EQ(ctx().share.callsOf("systemSharePanel").size(), 1u);
    EXPECT_NE(plat::dumpJson(ctx().share.callsOf("systemSharePanel")[0].args).find(
                  "أنا ختمت " + std::to_string(c.level) + " مرحلة"),
              std::string::npos);
    EXPECT_TRUE(reported("sms_friend_negative"));
    EXPECT_TRUE(reported("tellSendMsgAccept"));
    EXPECT_EQ(reported("tellSendMsg\""), c.gift > 0);
    driver.advance(300);
    driver.back();  // leave: the gift lands anyway
    driver.advance(6600);
    EXPECT_EQ(ctx().coins.coins(), coins);
    driver.advance(200);
    EXPECT_EQ(ctx().coins.coins(), coins + c.gift);
    driver.advance(10000);
    EXPECT_EQ(ctx().coins.coins(), coins + c.gift);
    app.reset();
    console.clear();
  }
  // "لا" sets the flag and reports the positive name, nothing else.
  freshInstall();
  openLevel(25);
  answer(1);
  driver.advance(500);
  std::int64_t coins = ctx().coins.coins();
  ASSERT_TRUE(driver.tap("dialogPositive"));
  driver.advance(8000);
  EXPECT_TRUE(reported("sms_friend_positive"));
  EXPECT_TRUE(ctx().share.callsOf("systemSharePanel").empty());
  EXPECT_EQ(ctx().coins.coins(), coins);
}

// The share panel sends the player into another app, where the game may be ended before the gift
// lands: the next start pays it, once.
TEST_F(PuzzleTest, SendToFriendGiftOfAKilledCopyIsPaidAtTheNextStart) {
  auto before = testing_support::runThenKill([&]() -> std::int64_t {
    openLevel(25);
    answer(1);
    driver.advance(500);
    const std::int64_t coins = ctx().coins.coins();
    EXPECT_TRUE(driver.tap("dialogNegative"));
    driver.advance(scenes::play_extras::kGiftDelayMs - 50);
    return coins;
  });
  ASSERT_TRUE(before);
  for (int run = 0; run < 2; ++run) {
    start();
    EXPECT_EQ(ctx().coins.coins(), *before + 2) << "run " << run;
    app.reset();
  }
}

TEST_F(PuzzleTest, KeepInTouchPromptAtTheFifthAnswerOfLevelSeventy) {
  struct Case {
    std::set<std::string> installed;
    std::string b1, b2, b3;
  };
  for (const Case& c : {Case{{"facebook"}, "لا", "فيسبوك", "لا"}, Case{{"twitter", "facebook"}, "لا", "تويتر", "فيسبوك"},
                        Case{{}, "لا", "لا", "لا"}}) {
    SCOPED_TRACE(c.b2 + c.b3);
    freshInstall();
    presetSetting("maxSolvedLevelKey", 69);
    presetSetting("firstTurnOn", false);
    start();
    ctx().share.config().installed = c.installed;
    toMenu();
    closeAdverts();
    ctx().scenes.gotoScene("scene_puzzle");
    driver.advance(600);
    for (int i = 1; i <= 5; ++i) {
      answer(i);
      if (i < 5) {
        EXPECT_FALSE(dialogShown());
      }
    }
    driver.advance(500);
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(dialogText("dialogTitle"), "لقد قطعت شوطا كبيرا");
    EXPECT_EQ(buttonLabel("dialogPositive"), c.b1);
    EXPECT_EQ(buttonLabel("dialogNegative"), c.b2);
    EXPECT_EQ(buttonLabel("dialogNeutral"), c.b3);
    EXPECT_EQ(reported("tellKeepInTouchAccept Fac"), c.installed.count("facebook") == 1);
    EXPECT_TRUE(reported("tellKeepInTouch\""));
    ASSERT_TRUE(driver.tap("dialogNegative"));
    driver.advance(200);
    if (c.b2 == "فيسبوك") {
      ASSERT_EQ(ctx().native.openedUrls().size(), 1u);
      EXPECT_EQ(ctx().native.openedUrls()[0], ctx().settings.ourfacebookpage);
    }
    if (c.installed.empty()) {
      EXPECT_TRUE(ctx().native.openedUrls().empty());
    }
    app.reset();
    console.clear();
  }
}

TEST_F(PuzzleTest, RemindersOnLeavingAndOnSuspend) {
  useList(smallList());
  presetSetting("maxSolvedLevelKey", 1);
  openPuzzle();
  // Something pending from before: cancelled first.
  ctx().notifications.schedule(3600, plat::LocalNotification{"old", 0, "", Json::object()});
  for (int i : {1, 3, 4, 6}) answer(i);
  double now = loop.wallSeconds();
  driver.back();
  driver.advance(400);
  const auto& p = ctx().notifications.pending();
  ASSERT_EQ(p.size(), 3u);
  const auto& clues = ctx().storyList()[1].clues;
  auto alert = [&](int i) { return scenes::play_extras::reminderAlert(clues[static_cast<std::size_t>(i - 1)]); };
  EXPECT_EQ(p[0].n.alert, alert(2));
  EXPECT_EQ(p[1].n.alert, alert(5));
  EXPECT_EQ(p[2].n.alert, alert(2));
  EXPECT_EQ(p[0].n.alert, clues[1].text + " : " + "الهادي");
  EXPECT_NEAR(static_cast<double>(p[0].due), now + 2 * 86400, 2);
  EXPECT_NEAR(static_cast<double>(p[1].due), now + 7 * 86400, 2);
  EXPECT_NEAR(static_cast<double>(p[2].due), now + 14 * 86400, 2);
  EXPECT_EQ(p[0].n.sound, "res/sounds/Magic Wand 2.mp3");
  EXPECT_EQ(p[0].n.custom, (Json{{"type", "local_clue_solution"}}));

  // A suspend on the screen schedules them anew; with one clue open, three of it.
  ctx().scenes.gotoScene("scene_puzzle");
  driver.advance(600);
  answer(2);
  driver.appEvent(plat::AppEvent::Suspend);
  EXPECT_TRUE(saw("scene handleSysEvents applicationSuspend"));
  ASSERT_EQ(ctx().notifications.pending().size(), 3u);
  for (const auto& n : ctx().notifications.pending()) EXPECT_EQ(n.n.alert, alert(5));
  driver.appEvent(plat::AppEvent::Resume);
  // Every clue answered: nothing changes.
  answer(5);
  driver.advance(500);
  driver.appEvent(plat::AppEvent::Suspend);
  EXPECT_EQ(ctx().notifications.pending().size(), 3u);
}

TEST(PlayExtras, ReminderPicksAndCoinsBucket) {
  using scenes::play_extras::coinsBucket;
  using scenes::play_extras::reminderClues;
  EXPECT_EQ(reminderClues({}), std::vector<int>{});
  EXPECT_EQ(reminderClues({4}), (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(reminderClues({2, 5}), (std::vector<int>{2, 5, 2}));
  EXPECT_EQ(reminderClues({1, 3, 5, 6}), (std::vector<int>{1, 3, 5}));
  struct Case {
    std::int64_t n;
    const char* bucket;
  };
  for (Case c : {Case{-3, "n<5"}, Case{4, "n<5"}, Case{5, "5<n<20"}, Case{19, "5<n<20"}, Case{20, "20<n<50"},
                 Case{49, "20<n<50"}, Case{50, "n>50"}})
    EXPECT_EQ(coinsBucket(c.n), c.bucket) << c.n;
}

}  // namespace
