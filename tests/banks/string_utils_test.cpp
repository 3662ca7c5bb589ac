#include "banks/string_utils.hpp"

#include <gtest/gtest.h>

using banks::LetterArray;

TEST(StringUtils, StrToArrWalksBytes) {
  struct Case {
    std::string text;
    LetterArray out;
  } cases[] = {
      {"", {}},
      {"a", {}},
      {"ب", {"ب"}},
      {"كتب)", {"ك", "ت", "ب"}},        // a last lone byte is dropped
      {"اب ت", {"ا", "ب", " ", "ت"}},
      {" ب", {" ", "ب"}},
      {"a1b2", {"a1", "b2"}},            // out of step: byte pairs
      {"___ب", {"__", "_\xD8"}},         // out of step, and the last byte dropped
      {"ب ", {"ب"}},                      // a last space is a lone byte too
  };
  for (const auto& c : cases) {
    auto got = banks::strToArr(c.text);
    EXPECT_EQ(got, c.out) << c.text;
  }
  EXPECT_EQ(banks::charAt("اب ت", 3), " ");
  EXPECT_EQ(banks::charAt("اب ت", 5), std::nullopt);
  EXPECT_EQ(banks::charAt("اب ت", 0), std::nullopt);
}

TEST(StringUtils, TrimAndCleanAnswers) {
  EXPECT_EQ(banks::trim(" \t\r\n\v\fا ب \n"), "ا ب");
  EXPECT_EQ(banks::trim(" \t "), "");
  struct Case {
    std::string text;
    bool clean;
  } cases[] = {
      {"كتاب", true},   {"رأس سنة", true}, {"كتاب1", false}, {"كتab", false},
      {"رأس  سنة", false}, {"ك\tت", false}, {"", true},       {"€ب", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(banks::isCleanAnswer(banks::strToArr(c.text), c.text), c.clean) << c.text;
}
