/*
 * Checks the path from a tab-separated clue list to printed addQuestion lines. Text is parsed into
 * blocks, the blocks are converted, and runConverter writes the result to a console whose lines
 * the tests read back. The real list is compared with a stored printout, while small blocks built
 * in memory cover ids and refused input.
 */
#include "banks/tmp.hpp"

#include <gtest/gtest.h>

#include "platform/base/files.hpp"

namespace {
// Builds one block that is complete when firstEntry brings two lengths: 2 + 6 * 3 = 20 lengths
// over 1 + 6 = 7 entries. A first entry with one length gives 19, which the syllable case relies
// on.
std::string block(const std::string& id, const std::string& firstEntry) {
  std::string s = "block\t" + id + "\n" + firstEntry + "\n";
  for (int i = 0; i < 6; ++i) s += "عاصمة\tروما\t2,1,1\n";  // 18 lengths after the first two
  return s;
}
}  // namespace

TEST(SevenClueConverter, ShippedListPrintsItsPrintout) {
  auto blocks = banks::readSevenClueFile(SC_SOURCE_DIR "/banks/seven_clues.tsv");
  ASSERT_TRUE(blocks) << blocks.error;
  plat::Console console(false);
  ASSERT_EQ(banks::runConverter(console, *blocks.value), std::nullopt);
  auto printout = plat::Files::readFile(SC_SOURCE_DIR "/banks/allfrom7d.txt");
  ASSERT_TRUE(printout);
  std::string joined;
  for (const auto& l : console.lines()) joined += l + "\n";
  EXPECT_EQ(joined, *printout);
  // Blanks go out inside the quotes; a single length is an entry like any other.
  EXPECT_TRUE(console.contains("addQuestion(\" تابع الأرض\",\"القمر \")"));
  EXPECT_TRUE(console.contains("addQuestion(\"أداة للكتابة\",\"قلم\")"));
}

TEST(SevenClueConverter, BlockIdsLeaveNoTrace) {
  auto a = banks::parseSevenClueText(block("1000001", "قلم\tقلم\t1,2"), "f");
  auto b = banks::parseSevenClueText(block("1000218", "قلم\tقلم\t1,2"), "f");
  ASSERT_TRUE(a) << a.error;
  ASSERT_TRUE(b);
  EXPECT_EQ(banks::convertSevenClues(*a.value).value, banks::convertSevenClues(*b.value).value);
}

TEST(SevenClueConverter, RefusesWhatItCannotCarryOrRead) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {block("1000001", "قال \"نعم\"\tقلم\t1,2"),
       "f:2: clue holds a double quote, a backslash or a line break: \"قال \\\"نعم\\\"\""},
      {block("1000001", "قلم\tق\\لم\t1,3"),
       "f:2: answer holds a double quote, a backslash or a line break: \"ق\\\\لم\""},
      {block("1000001", "قلم\tقلم\t1,3"), "f:2: lengths do not sum to the answer's characters"},
      {block("1000001", "قلم\tقلم\t5"), "f:2: a length is not 1 to 4"},
      {block("100001", "قلم\tقلم\t1,2"), "f:1: block id is not seven digits"},
      {block("1000001", "قلم\tقلم\t3"), "f:1: block does not hold 20 syllables"},
      {"قلم\tقلم\t3\n", "f:1: entry before the first block"},
      {"block\t1000001\nقلم\tقلم\t3\n", "f:1: block does not hold seven entries"},
  };
  for (const auto& c : cases) {
    auto parsed = banks::parseSevenClueText(c.text, "f");
    // The parser and the converter refuse different things, so whichever stage stopped supplies
    // the text to compare.
    std::string error = parsed ? banks::convertSevenClues(*parsed.value, "f").error : parsed.error;
    EXPECT_EQ(error, c.error);
  }
  // Nothing is printed when any entry is refused, even a late one.
  auto parsed = banks::parseSevenClueText(block("1000001", "قلم\tقلم\t1,2") +
                                              block("1000002", "قلم\tق\"لم\t1,3"), "f");
  // Parsing accepts the quote, so the refusal below comes from the converter; 1,3 matches the four
  // characters of the answer, leaving the quote as its one fault.
  ASSERT_TRUE(parsed) << parsed.error;
  plat::Console console(false);
  EXPECT_NE(banks::runConverter(console, *parsed.value, "f"), std::nullopt);
  EXPECT_TRUE(console.lines().empty());
}
