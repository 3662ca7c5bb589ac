#include <gtest/gtest.h>

#include "core/model/puzzle_list.hpp"

// The older copies of the story list in the bank's folder: nothing in the tool loads them, but
// they stay in the list's notation and repeat the story list's first records, but for the second id.
TEST(OlderStoryLists, LoadAsTheStoryListWithAnotherSecondId) {
  auto story = core::loadPuzzleList(SC_SOURCE_DIR "/data/puzzles.txt");
  ASSERT_TRUE(story) << story.error;
  for (const char* name : {"/banks/puzzles_before_spellchecking.txt", "/banks/puzzles_del.txt"}) {
    auto copy = core::loadPuzzleList(std::string(SC_SOURCE_DIR) + name);
    ASSERT_TRUE(copy) << copy.error;
    ASSERT_GE(copy.value->size(), 2u);
    ASSERT_LE(copy.value->size(), story.value->size());
    core::PuzzleList expected(story.value->begin(), story.value->begin() + copy.value->size());
    auto& second = expected[1].puzzleId;
    second = "id_" + second.substr(second.rfind('_') + 1);
    EXPECT_EQ(*copy.value, expected) << name;
  }
}
