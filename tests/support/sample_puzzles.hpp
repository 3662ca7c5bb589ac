/*
 * Builds puzzle records in code, so that board tests need no puzzle file. Each clue is given as
 * its text and its syllables, and the flat answer is worked out from the syllables, so the two
 * can't disagree. Both puzzles have six clues and differ in how the syllables are spread over
 * them.
 */
#pragma once
// Two small puzzles for board tests: 16 syllables (3, 3, 2, 2, 4, 2) and 20 (4, 4, 3, 3, 3, 3).
#include <string>
#include <vector>

#include "core/model/puzzle_record.hpp"

namespace testing_support {

inline core::ClueRecord clue(std::string text, std::vector<std::vector<std::string>> syllables) {
  core::ClueRecord c;
  c.text = std::move(text);
  c.syllables = std::move(syllables);
  // Joins the syllables in order: {"أ"}, {"س", "د"} gives an answer of three entries. It reads
  // c.syllables because the parameter has been moved from by now.
  for (const auto& s : c.syllables) c.answer.insert(c.answer.end(), s.begin(), s.end());
  return c;
}

inline core::PuzzleRecord sample16(std::string id = "1_puzz_id_81") {
  return {std::move(id),
          {clue("عاصمة مصر", {{"ا", "ل"}, {"ق", "ا"}, {"ه", "ر", "ة"}}),
           clue("من أسماء الله الحسنى", {{"ا", "ل"}, {"ه", "ا"}, {"د", "ي"}}),
           clue("ملك الغابة", {{"أ"}, {"س", "د"}}),
           clue("عكس الليل", {{"ن", "ه", "ا"}, {"ر"}}),
           clue("جهاز نحمله للاتصال", {{"ه", "ا"}, {"ت", "ف", " "}, {"ج", "و"}, {"ا", "ل"}}),
           clue("فاكهة صفراء طويلة", {{"م", "و"}, {"ز"}})}};
}

inline core::PuzzleRecord sample20(std::string id = "1_puzz_id_82") {
  return {std::move(id),
          {clue("أداة للكتابة على السبورة", {{"ط"}, {"ب", "ا"}, {"ش", "ي"}, {"ر"}}),
           clue("وسيلة نقل جوية", {{"ط", "ا"}, {"ئ"}, {"ر"}, {"ة"}}),
           clue("عاصمة فرنسا", {{"ب", "ا"}, {"ر", "ي"}, {"س"}}),
           clue("سفينة الصحراء", {{"ج"}, {"م"}, {"ل"}}),
           clue("لون السماء الصافية", {{"أ", "ز"}, {"ر"}, {"ق"}}),
           clue("يضيء السماء ليلا", {{"ق"}, {"م"}, {"ر"}})}};
}

}  // namespace testing_support
