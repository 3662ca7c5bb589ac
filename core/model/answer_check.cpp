/*
 * Matches what the player entered against the open clues, syllable by syllable. Both sides go
 * through the same stripping of " " elements, so a blank in a record does not prevent a match.
 */
#include "core/model/answer_check.hpp"

namespace core {

std::vector<LetterArray> withoutSpaces(const std::vector<LetterArray>& syllables, plat::Console& console) {
  std::vector<LetterArray> out;
  for (const auto& s : syllables) {
    LetterArray kept;
    for (const auto& e : s) {
      if (e == " ") {
        console.print("check a puzzle with space");
        continue;
      }
      kept.push_back(e);
    }
    // A syllable of blanks alone stays as an empty array and still counts in the comparison.
    out.push_back(std::move(kept));
  }
  return out;
}

std::optional<int> matchEntry(const std::vector<LetterArray>& entered, const std::vector<ClueRecord>& clues,
                              const std::vector<int>& openClues, plat::Console& console) {
  auto entry = withoutSpaces(entered, console);
  for (int i : openClues) {
    if (i < 1 || i > static_cast<int>(clues.size())) continue;
    if (withoutSpaces(clues[static_cast<std::size_t>(i - 1)].syllables, console) == entry) return i;
  }
  return std::nullopt;
}

}  // namespace core
