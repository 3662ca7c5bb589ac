#include <gtest/gtest.h>

#include "core/model/puzzle_list.hpp"

// The older copies of the story list in the bank's folder: nothing in the tool loads them, but
// they stay in the list's notation and differ from the story list only in the second id.
TEST(OlderStoryLists, LoadAsTheStoryListWithAnotherSecondId) {
  auto story = core::loadPuzzleList(SC_SOURCE_DIR "/data/puzzles.txt");
  ASSERT_TRUE(story) << story.error;
  for (const char* name : {"/banks/puzzles_before_spellchecking.txt", "/banks/puzzles_del.txt"}) {
    auto copy = core::loadPuzzleList(std::string(SC_SOURCE_DIR) + name);
    ASSERT_TRUE(copy) << copy.error;
    ASSERT_EQ(copy.value->size(), story.value->size());
    auto expected = *story.value;
    expected[1].puzzleId = "id_2";
    EXPECT_EQ(*copy.value, expected) << name;
  }
}
