#pragma once
// Syllable division: the division table, the cuts of a letter array, the pick of a division for
// a bank entry, and the check for clues the puzzle's syllables spell in no way or in several.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "banks/clues_raw.hpp"
#include "core/model/puzzle_record.hpp"
#include "maker/rng.hpp"
#include "platform/base/console.hpp"

namespace maker {

using banks::LetterArray;
using Division = std::vector<int>;       // piece lengths from the start of the answer
using Cut = std::vector<LetterArray>;    // pieces that, joined, give the whole array

plat::Json toJson(const Division& d);
plat::Json toJson(const Cut& c);
plat::Json toJson(const std::vector<Cut>& cuts);

class maker_dividability {
 public:
  // Prints the self-test lines, then builds the table.
  explicit maker_dividability(plat::Console& console);

  // Letter count (3 to 12) -> the divisions allowed for it; 77 rows in all.
  const std::map<std::size_t, std::vector<Division>>& divisionTable() const { return table_; }

  // The space rule: not the lone " ", and no " " inside a piece of three.
  static bool noSpaceWithn(const LetterArray& piece);
  // Every cut into pieces of 1 to 3 elements passing the space rule, at most four pieces,
  // in ascending order of piece lengths.
  static std::vector<Cut> possibleDivisions(const LetterArray& letters);

  // A random division of k pieces for the entry's answer, or none.
  std::optional<Division> getDivision(const banks::ClueBankEntry& entry, int k, Rng& rng);
  // Reports every clue the puzzle's syllables spell in no way or in more than one; gives how
  // many it reported.
  std::size_t checkAmbigousPuzzle(const std::vector<core::ClueRecord>& clues, const std::string& puzzleId);
  // getDivision of the sample answer with k = 4.
  void test(Rng& rng);

  // The self-test's two-word answer: three letters, " ", three letters.
  static LetterArray sampleAnswer();

 private:
  plat::Console& console_;
  std::map<std::size_t, std::vector<Division>> table_;
};

}  // namespace maker
