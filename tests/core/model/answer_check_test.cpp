/*
 * Matches a list of entered syllables against the clues whose numbers are passed as open, and
 * yields the number of the matching clue or nothing. Spaces are ignored, but the order of the
 * syllables and the places where the word is cut must agree.
 */
#include "core/model/answer_check.hpp"

#include <gtest/gtest.h>

#include "support/sample_puzzles.hpp"

using testing_support::clue;

TEST(AnswerCheck, SpacesDoNotCountAndOnlyOpenCluesMatch) {
  plat::Console console{false};
  auto rec = testing_support::sample16();
  std::vector<int> all{1, 2, 3, 4, 5, 6};
  // Clue 5 carries a space in its second syllable; an entry without it matches.
  EXPECT_EQ(core::matchEntry({{"ه", "ا"}, {"ت", "ف"}, {"ج", "و"}, {"ا", "ل"}}, rec.clues, all, console), 5);
  EXPECT_TRUE(console.contains("check a puzzle with space"));
  EXPECT_EQ(core::matchEntry({{"أ"}, {"س", "د"}}, rec.clues, all, console), 3);
  // Clue 3 is left out of the open numbers, so its own syllables no longer find it.
  EXPECT_EQ(core::matchEntry({{"أ"}, {"س", "د"}}, rec.clues, {1, 2, 4, 5, 6}, console), std::nullopt);
  EXPECT_EQ(core::matchEntry({{"س", "د"}, {"أ"}}, rec.clues, all, console), std::nullopt);  // order counts
  EXPECT_EQ(core::matchEntry({{"أ", "س", "د"}}, rec.clues, all, console), std::nullopt);    // cut counts
}

TEST(AnswerCheck, EqualSyllableListsAnswerOneClueAfterTheOther) {
  plat::Console console{false};
  auto rec = testing_support::sample16();
  rec.clues[5] = clue("جهاز آخر", rec.clues[4].syllables);
  auto entry = rec.clues[4].syllables;
  // Both clues fit, and 5 comes first; once it is no longer open, the same entry answers 6.
  EXPECT_EQ(core::matchEntry(entry, rec.clues, {1, 2, 3, 4, 5, 6}, console), 5);
  EXPECT_EQ(core::matchEntry(entry, rec.clues, {1, 2, 3, 4, 6}, console), 6);
  EXPECT_EQ(core::matchEntry(entry, rec.clues, {1, 2, 3, 4}, console), std::nullopt);
}
