#pragma once
// Puzzle and clue records, their one JSON codec and the record rules.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banks/string_utils.hpp"
#include "platform/base/json.hpp"

namespace core {

using LetterArray = banks::LetterArray;

struct ClueRecord {
  std::string text;
  LetterArray answer;
  std::vector<LetterArray> syllables;
  bool operator==(const ClueRecord&) const = default;
};

struct PuzzleRecord {
  std::string puzzleId;
  std::vector<ClueRecord> clues;
  bool operator==(const PuzzleRecord&) const = default;
};

// A value, or the reason it could not be read.
template <class T>
using Decoded = banks::Result<T>;

plat::Json toJson(const LetterArray& letters);
plat::Json toJson(const ClueRecord& clue);
plat::Json toJson(const PuzzleRecord& record);

// Strict: exactly the record's keys with the record's types; anything else is refused with a reason.
Decoded<ClueRecord> clueFromJson(const plat::Json& value);
Decoded<PuzzleRecord> recordFromJson(const plat::Json& value);
// JSON text of one record.
Decoded<PuzzleRecord> recordFromText(std::string_view text);

std::size_t syllableTotal(const PuzzleRecord& record);

// The first rule the record breaks, none when it keeps them all: "puzzle==6", "syls==16 or 20",
// then per clue 2 to 4 syllables, no empty syllable, syllables spelling the answer, whole letters,
// and no two clues with equal syllable lists.
std::optional<std::string> checkRecord(const PuzzleRecord& record);

}  // namespace core
