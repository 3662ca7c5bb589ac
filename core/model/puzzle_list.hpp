#pragma once
// Puzzle lists (the story list, the daily list) in the notation the tool prints: JSON record
// objects, each followed by ",".
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/puzzle_record.hpp"

namespace core {

using PuzzleList = std::vector<PuzzleRecord>;

// Whole list or the first fault with its line number; never part of a list.
Decoded<PuzzleList> parsePuzzleList(std::string_view text);
// The same, with the file's path in the message; a file that cannot be read is a fault too.
Decoded<PuzzleList> loadPuzzleList(const std::filesystem::path& path);

// Indented JSON: a value stays on one line while it fits in `width` characters (UTF-8 characters,
// not bytes), else its members go one per line, `indent` deeper.
std::string prettyJson(const plat::Json& value, int indent = 2, int width = 80);
// One record as a list entry: the pretty JSON followed by ",".
std::string printRecord(const PuzzleRecord& record);
// Records one after the other, each on its own lines.
std::string printPuzzleList(const PuzzleList& list);

}  // namespace core
