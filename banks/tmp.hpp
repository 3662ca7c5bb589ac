#pragma once
// The seven-clue converter: the older list of seven-clue puzzles, turned into bank-shaped lines
// "addQuestion("clue","answer")".
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "banks/clues_raw.hpp"

namespace banks {

struct SevenClueEntry {
  std::string clue;    // as written, blanks kept
  std::string answer;  // plain text, words separated by one blank
  std::vector<int> lengths;
  std::size_t line = 0;
};

struct SevenClueBlock {
  std::int64_t id = 0;
  std::vector<SevenClueEntry> entries;
};

// Data file: a line "block<TAB>id" opens a block; each of its seven entries is
// "clue<TAB>answer<TAB>lengths" with lengths like "2,1,3" (1 to 4 each, summing to the answer's
// characters); a block's lengths number 20.
Result<std::vector<SevenClueBlock>> parseSevenClueText(std::string_view text,
                                                       const std::string& fileName);
Result<std::vector<SevenClueBlock>> readSevenClueFile(const std::filesystem::path& path);

// One converter line; clue and answer go out unchanged.
std::string addQuestion(std::string_view clue, std::string_view answer);

// Every entry of every block, in order. A text holding a double quote, a backslash or a line
// break cannot be carried unescaped, so the whole run is refused and nothing is printed.
Result<std::vector<std::string>> convertSevenClues(const std::vector<SevenClueBlock>& blocks,
                                                   const std::string& fileName = "");
// convertSevenClues, printed line by line.
std::optional<std::string> runConverter(plat::Console& console,
                                        const std::vector<SevenClueBlock>& blocks,
                                        const std::string& fileName = "");

}  // namespace banks
