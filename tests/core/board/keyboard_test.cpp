// The syllable keyboard: the key touch rule, restore, hints, refusal and the tutorial guidance.
#include "board_fixture.hpp"

using testing_support::BoardFixture;
using testing_support::clue;

namespace {
struct KeyboardTest : BoardFixture {
  core::SylTile* key(int k) { return kb->tiles[static_cast<std::size_t>(k - 1)].get(); }
  std::vector<std::string> entered() {
    std::vector<std::string> out;
    for (const auto& s : kb->getEnteredSyls()) out.push_back(core::layout::join(s));
    return out;
  }
  std::size_t count(const std::string& syl) {
    std::size_t n = 0;
    for (const auto& k : kb->tiles) n += k->sylStr == syl;
    return n;
  }
};
}  // namespace

TEST_F(KeyboardTest, KeysAreTheShuffledSyllablesInWellOrder) {
  build(testing_support::sample20());
  ASSERT_EQ(kb->tiles.size(), 20u);
  EXPECT_EQ(kb->locationsGrid->rows, 4);
  EXPECT_EQ(kb->locationsGrid->cols, 5);
  EXPECT_NEAR(kb->locationsGrid->cellHeight, 97.3, 0.05);
  EXPECT_NEAR(kb->locationsGrid->cellWidth, 129.7, 0.05);
  std::multiset<std::string> want, got;
  for (const auto& c : record.clues)
    for (const auto& s : c.syllables) want.insert(core::layout::join(s));
  for (const auto& k : kb->tiles) got.insert(k->sylStr);
  EXPECT_EQ(got, want);
  // Row by row from the top-left; the holder is a band above the wells.
  EXPECT_LT(key(1)->getX(), key(2)->getX());
  EXPECT_LT(key(5)->getY(), key(6)->getY());
  EXPECT_LT(kb->holder->disp->y() + kb->holder->height() / 2, key(1)->getY() - kb->locationsGrid->cellHeight / 2);
  // The record's own syllable arrays, not copies.
  bool shared = false;
  for (const auto& s : record.clues[0].syllables) shared |= &s == &key(1)->syl;
  for (const auto& c : record.clues)
    for (const auto& s : c.syllables) shared |= &s == &key(1)->syl;
  EXPECT_TRUE(shared);
}

TEST_F(KeyboardTest, TouchRuleMovesKeysAndPlaysTheTap) {
  build(testing_support::sample16());
  for (int k = 1; k <= 5; ++k) tapKey(key(k));
  EXPECT_EQ(kb->holder->tiles.size(), 4u);
  EXPECT_EQ(key(5)->status, "inkb");  // the fifth stays on the keyboard
  EXPECT_DOUBLE_EQ(key(5)->getX(), key(5)->origX);
  EXPECT_EQ(taps(), 5);
  EXPECT_TRUE(console.contains("F: tapped " + key(5)->sylStrTrim + " inkb"));
  tapKey(key(2));
  EXPECT_EQ(key(2)->status, "inkb");
  EXPECT_TRUE(console.contains("F: tapped " + key(2)->sylStrTrim + " inholder"));
  EXPECT_EQ(entered(), (std::vector<std::string>{key(1)->sylStr, key(3)->sylStr, key(4)->sylStr}));
  // A disabled key ignores the touch: no move, no sound.
  key(6)->touchEnabled = false;
  tapKey(key(6));
  EXPECT_EQ(key(6)->status, "inkb");
  EXPECT_EQ(taps(), 6);
  // With sound off the keys are silent; the setting is read at every tap.
  settings.set(core::app_settings::soundOn, false);
  tapKey(key(7));
  EXPECT_EQ(key(7)->status, "inholder");
  EXPECT_EQ(taps(), 6);
}

TEST_F(KeyboardTest, ALabelDropsTheSpaceOfItsSyllable) {
  build(testing_support::sample16());
  auto* k = keyFor(5, 2);  // {"ت", "ف", " "}
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->sylStr, "تف ");
  EXPECT_EQ(k->sylStrTrim, "تف");
}

TEST_F(KeyboardTest, EqualSyllablesAndTheSpaceFreeFallback) {
  build(testing_support::sample16());
  ASSERT_EQ(count("ال"), 3u);
  auto* first = kb->getTileBySyl({"ا", "ل"});
  for (const auto& k : kb->tiles)
    if (k->sylStr == "ال") {
      EXPECT_EQ(k.get(), first);  // the earlier well
      break;
    }
  tapKey(first);
  auto* second = kb->getTileBySyl({"ا", "ل"});
  EXPECT_NE(second, first);
  EXPECT_EQ(second->sylStr, "ال");
  // A syllable written without its space still finds its key, and one with a space the key without.
  EXPECT_EQ(kb->getTileBySyl({"ت", "ف"}), keyFor(5, 2));
  EXPECT_EQ(kb->getTileBySyl({"م", "و", " "}), keyFor(6, 1));
  EXPECT_EQ(kb->getTileBySyl({"غ"}), nullptr);
}

TEST_F(KeyboardTest, RestoreTakesOnlySolvedCluesKeys) {
  {
    core::puzzle p(record = testing_support::sample16(), progress, console);
    p.saveRevealedClueAll(2);
    p.saveRevealedClue(4, 1);
  }
  build(testing_support::sample16());
  EXPECT_EQ(kb->tiles.size(), 13u);
  EXPECT_EQ(count("ها"), 1u);  // clue 2's "ها" is gone, clue 5's stays
  EXPECT_EQ(count("دي"), 0u);
  EXPECT_EQ(count("نها"), 1u);
  EXPECT_EQ(count("ر"), 1u);
  // One breadcrumb per key taken: its place in the keys, its label and how many keys there were.
  int crumbs = 0;
  for (const auto& line : console.lines()) crumbs += line.rfind("F: KB destroyCurrentTiles index ", 0) == 0;
  EXPECT_EQ(crumbs, 3);
  EXPECT_TRUE(console.lines().end() != std::find_if(console.lines().begin(), console.lines().end(), [](auto& l) {
    return l.find(" دي in 15") != std::string::npos || l.find(" دي in 14") != std::string::npos;
  }));
}

TEST_F(KeyboardTest, PartiallySolveRefillsTheHolder) {
  build(testing_support::sample16());
  for (int k = 1; k <= 3; ++k) tapKey(key(k));
  driver.advance(1000);
  ASSERT_DOUBLE_EQ(checkAlpha(), 1);
  kb->partiallySolve(5, 1);
  EXPECT_EQ(entered(), (std::vector<std::string>{"ها"}));
  for (const auto& k : kb->tiles) {
    if (k->status != "inkb") continue;
    EXPECT_DOUBLE_EQ(k->getX(), k->origX);  // sent home at once
    EXPECT_DOUBLE_EQ(k->getY(), k->origY);
  }
  driver.advance(1000);
  EXPECT_DOUBLE_EQ(checkAlpha(), 0);
  kb->partiallySolve(5, 3);
  EXPECT_EQ(entered(), (std::vector<std::string>{"ها", "تف ", "جو"}));
  driver.advance(1000);
  EXPECT_DOUBLE_EQ(checkAlpha(), 1);
  // Equal syllables in one hint take two different keys.
  kb->partiallySolve(1, 1);
  kb->partiallySolve(2, 1);
  EXPECT_EQ(kb->holder->tiles.size(), 1u);
}

TEST_F(KeyboardTest, KeysThatAreGoneAreSkipped) {
  build(testing_support::sample16());
  enterClue(3);
  kb->destroyCurrentTiles();
  EXPECT_EQ(kb->tiles.size(), 14u);
  EXPECT_TRUE(console.contains("F: KB destroyCurrentTiles"));
  kb->partiallySolve(3, 1);  // its keys left the board
  EXPECT_TRUE(kb->holder->tiles.empty());
  kb->showFingerFor(3);  // the guidance finds nothing to point at
  EXPECT_TRUE(kb->helpMode);
  kb->stopDemo();
  kb->cleanPuzzle();
  EXPECT_TRUE(kb->tiles.empty());
  EXPECT_DOUBLE_EQ(kb->locationsGrid->alpha(), 0);
  EXPECT_TRUE(console.contains("F: KB cleanPuzzle"));
}

TEST_F(KeyboardTest, RefusesACountThatCannotFillFourRows) {
  auto rec = testing_support::sample16();
  rec.clues[5] = clue("فاكهة", {{"م", "و"}, {"ز"}, {"ة"}});  // 17 syllables
  core::puzzle p(rec, progress, console);
  EXPECT_EQ(core::SylKB::create(stage.root(), ctx, W, kbH, p), nullptr);
  EXPECT_TRUE(console.contains("SylKB: syllables must fill 4 rows:\t17"));
  EXPECT_EQ(stage.root().numChildren(), 0u);
}

TEST_F(KeyboardTest, CleanUpBeforeTheFingerKeepsItAway) {
  build(testing_support::sample16());
  kb->hideAll();
  kb->showSylsForClue(3);
  driver.advance(1799);
  kb->cleanUp();
  driver.advance(5000);
  EXPECT_EQ(kb->finger, nullptr);
  EXPECT_FALSE(kb->helpMode);
  EXPECT_TRUE(console.contains("F: SylKB:cleanUp"));
}

TEST_F(KeyboardTest, TutorialWalksKeyByKeyToTheCheckButton) {
  build(testing_support::sample16());
  int checks = 0;
  kb->setOnCheckTapped([&] { ++checks; });
  kb->hideAll();
  kb->showSylsForClue(3);  // clue 3: {"أ"}, {"س", "د"}
  auto* k1 = keyFor(3, 1);
  auto* k2 = keyFor(3, 2);
  driver.advance(1799);
  EXPECT_EQ(kb->finger, nullptr);
  EXPECT_LT(k1->getDisplayObject()->alpha(), 1);  // its fade starts at 1800 ms
  driver.advance(1);
  ASSERT_NE(kb->finger, nullptr);
  EXPECT_DOUBLE_EQ(kb->finger->alpha(), 0);
  EXPECT_DOUBLE_EQ(kb->finger->x(), k1->getX());
  EXPECT_DOUBLE_EQ(kb->finger->y(), k1->getY() + 1.25 * kb->locationsGrid->cellHeight);
  driver.advance(1400);
  EXPECT_DOUBLE_EQ(kb->finger->alpha(), 1);
  EXPECT_DOUBLE_EQ(k2->getDisplayObject()->alpha(), 1);
  for (const auto& k : kb->tiles)
    if (k.get() != k1 && k.get() != k2) {
      EXPECT_DOUBLE_EQ(k->getDisplayObject()->alpha(), 0);
    }
  // Only the first syllable's key answers.
  tapKey(k2);
  EXPECT_EQ(k2->status, "inkb");
  tapKey(k1);
  EXPECT_EQ(k1->status, "inholder");
  EXPECT_EQ(kb->nextSylIndex, 2);
  EXPECT_FALSE(k1->touchEnabled);
  EXPECT_TRUE(k2->touchEnabled);
  driver.advance(300);
  EXPECT_DOUBLE_EQ(kb->finger->x(), k2->getX());
  tapKey(k2);
  driver.advance(1000);
  // After the last syllable: the button is lit, every key disabled, the finger below the button.
  EXPECT_DOUBLE_EQ(checkAlpha(), 1);
  for (const auto& k : kb->tiles) EXPECT_FALSE(k->touchEnabled);
  auto* check = kb->holder->check;
  EXPECT_DOUBLE_EQ(kb->finger->x(), kb->holder->disp->x() + check->x());
  EXPECT_DOUBLE_EQ(kb->finger->y(), kb->holder->disp->y() + 0.75 * kb->holder->disp->height());
  EXPECT_NEAR(kb->holder->disp->height(), 1.6 * kb->holder->height(), 1e-9);  // the glow, 2 x 0.8 h
  EXPECT_TRUE(tapCheck());
  EXPECT_EQ(checks, 1);
  // The screen's correct answer, then the next clue, then the end of the tutorial.
  kb->destroyCurrentTiles();
  kb->stopFinger();
  EXPECT_EQ(kb->finger, nullptr);
  EXPECT_FALSE(kb->holder->demoMode);
  kb->showSylsForClue(5);
  driver.advance(1800);
  ASSERT_NE(kb->finger, nullptr);
  EXPECT_TRUE(keyFor(5, 1)->touchEnabled);
  kb->stopFinger();
  kb->showAll();
  kb->stopDemo();
  driver.advance(3000);
  for (const auto& k : kb->tiles) {
    EXPECT_TRUE(k->touchEnabled);
    EXPECT_DOUBLE_EQ(k->getDisplayObject()->alpha(), 1);
  }
  EXPECT_FALSE(kb->helpMode);
}

TEST_F(KeyboardTest, RemovedKeyboardTakesItsTimersAlong) {
  build(testing_support::sample16());
  kb->showSylsForClue(3);
  kb->removeCheckTapped();
  kb->removeHintTapped();
  kb->removeDisplay();
  kb = nullptr;
  driver.advance(5000);
  EXPECT_TRUE(console.contains("F: keyboard removeDisplay"));
  EXPECT_EQ(driver.find("finger"), nullptr);
}
