#include "core/model/puzzle.hpp"

#include <gtest/gtest.h>

#include "support/sample_puzzles.hpp"
#include "support/temp_dir.hpp"

using core::puzzle;
using core::PuzzleProgressStore;
using plat::Json;

namespace {
struct PuzzleTest : ::testing::Test {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Console console{false};
  core::PuzzleRecord rec = testing_support::sample16();
  core::PuzzleRecord other = testing_support::sample20();

  Json onDisk() {
    auto text = files.readDoc("puzzles_status_file_1");
    return text ? plat::parseJson(*text).value_or(Json()) : Json();
  }
};
}  // namespace

TEST_F(PuzzleTest, FreshPuzzleHasNoProgressAndWritesNothing) {
  PuzzleProgressStore store(files, console);
  puzzle p(rec, store, console);
  EXPECT_EQ(p.sylsNum, 16);
  EXPECT_EQ(p.getID(), "1_puzz_id_81");
  EXPECT_EQ(&p.getClues(), &rec.clues);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(p.getRevealedNum(i), 0);
  EXPECT_FALSE(p.isSolvedPuzzle());
  EXPECT_FALSE(files.docExists("puzzles_status_file_1"));
  EXPECT_TRUE(console.contains("loaded status for\t1_puzz_id_81\t{}"));
}

TEST_F(PuzzleTest, CountsAreStoredUnderTheIdWithTextKeys) {
  PuzzleProgressStore store(files, console);
  puzzle p(rec, store, console);
  p.saveRevealedClue(3, 1);
  p.saveRevealedClue(5, 2);
  p.saveRevealedClueAll(5);  // a hinted four-syllable clue answered afterwards
  EXPECT_EQ(p.getRevealedNum(3), 1);
  EXPECT_EQ(p.getRevealedNum(5), 4);
  EXPECT_TRUE(console.contains("revealedClue\t5\t4"));
  EXPECT_EQ(onDisk(), (Json{{"1_puzz_id_81", {{"3", 1}, {"5", 4}}}}));
  ASSERT_TRUE(onDisk()["1_puzz_id_81"].is_object());
}

TEST_F(PuzzleTest, ProgressSurvivesARestartAndKeepsOtherPuzzles) {
  {
    PuzzleProgressStore store(files, console);
    puzzle a(other, store, console);
    a.saveRevealedClue(2, 1);
    puzzle p(rec, store, console);
    for (int i = 1; i <= 6; ++i) p.saveRevealedClueAll(i);
    EXPECT_TRUE(p.isSolvedPuzzle());
  }
  PuzzleProgressStore again(files, console);
  puzzle p(rec, again, console);
  puzzle a(other, again, console);
  EXPECT_TRUE(p.isSolvedPuzzle());
  EXPECT_EQ(a.getRevealedNum(2), 1);
  EXPECT_FALSE(a.isSolvedPuzzle());
  EXPECT_EQ(onDisk().size(), 2u);
}

TEST_F(PuzzleTest, DamagedCountsReadAsAbsent) {
  // Wrong types, a count above the clue's total (clue 3 has two syllables) and a negative count
  // all leave the clue open; an entry that is not an object is an empty map.
  ASSERT_TRUE(files.writeDoc("puzzles_status_file_1", R"({
    "1_puzz_id_81": {"1": "3", "2": 3.5, "3": 7, "4": -1, "5": true, "6": 2},
    "1_puzz_id_82": [1, 2, 3]})"));
  PuzzleProgressStore store(files, console);
  puzzle p(rec, store, console);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(p.getRevealedNum(i), 0) << i;
  EXPECT_EQ(p.getRevealedNum(6), 2);
  EXPECT_FALSE(p.isSolvedPuzzle());
  puzzle a(other, store, console);
  EXPECT_EQ(a.getRevealedNum(1), 0);
  a.saveRevealedClue(1, 2);
  EXPECT_EQ(onDisk()["1_puzz_id_82"], (Json{{"1", 2}}));
  // Saving keeps the first puzzle's stored values as they were.
  EXPECT_EQ(onDisk()["1_puzz_id_81"]["3"], 7);
}

TEST_F(PuzzleTest, TwoObjectsOfOnePuzzleShareTheStoresEntry) {
  // The menu and a play screen, say: neither overwrites the other's counts.
  PuzzleProgressStore store(files, console);
  puzzle menu(rec, store, console);
  puzzle play(rec, store, console);
  play.saveRevealedClue(1, 2);
  menu.saveRevealedClue(4, 1);
  EXPECT_EQ(menu.getRevealedNum(1), 2);
  EXPECT_EQ(play.getRevealedNum(4), 1);
  EXPECT_EQ(&menu.sylsRevealedMap(), store.store.find("1_puzz_id_81"));
  EXPECT_EQ(onDisk(), (Json{{"1_puzz_id_81", {{"1", 2}, {"4", 1}}}}));
  // A change through the store is seen by the objects at once.
  store.store.data["1_puzz_id_81"]["2"] = 3;
  EXPECT_EQ(menu.getRevealedNum(2), 3);
}
