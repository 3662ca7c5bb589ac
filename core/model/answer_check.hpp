#pragma once
// The comparison of an entry in the word holder with the clues still open.
#include <optional>
#include <string>
#include <vector>

#include "core/model/puzzle_record.hpp"
#include "platform/base/console.hpp"

namespace core {

// The syllables with every " " element taken out; a console line "check a puzzle with space" for
// each element removed.
std::vector<LetterArray> withoutSpaces(const std::vector<LetterArray>& syllables, plat::Console& console);

// The first clue, in the order of openClues (indexes from 1), whose syllables without spaces equal
// the entry's; none when no open clue matches. The screens reveal the clue by this index, so an
// entry that spells two clues with equal syllables answers the first open one, then the other.
std::optional<int> matchEntry(const std::vector<LetterArray>& entered, const std::vector<ClueRecord>& clues,
                              const std::vector<int>& openClues, plat::Console& console);

}  // namespace core
