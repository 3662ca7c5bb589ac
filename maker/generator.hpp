#pragma once
// The puzzle generator: one run builds one new six-clue story puzzle from the clues no puzzle uses
// yet, prints it in the notation of the puzzle lists, then its ambiguity report.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "banks/clues_raw.hpp"
#include "core/model/puzzle_list.hpp"
#include "maker/maker_dividability.hpp"
#include "maker/rng.hpp"

namespace maker {

// Numbers of clues with 2, 3 and 4 syllables.
using Formation = std::array<int, 3>;

template <class T>
using Result = banks::Result<T>;

// Where the tool's data lives.
struct MakerPaths {
  std::filesystem::path bank;
  std::filesystem::path whitelist;
  std::filesystem::path story;
  std::filesystem::path daily;
  std::filesystem::path documents;
  std::filesystem::path sevenClues;
};

// 16 for places 1 to 10 of a pack of 20, 20 for places 11 to 20; S is the story count.
int syllableTotalFor(std::size_t storyCount);
const std::array<Formation, 3>& formationsFor(int total);

class Generator {
 public:
  // `seconds` gives the seed of the run (the current time in whole seconds, or a fixed seed).
  Generator(plat::Console& console, Rng& rng, maker_dividability& division,
            std::function<std::uint64_t()> seconds)
      : console_(console), rng_(rng), div_(division), seconds_(std::move(seconds)) {}

  // The run after loading: bank and lists given, the new record or why there is none.
  // ambiguousClues() then tells how many of its clues the ambiguity check reported.
  Result<core::PuzzleRecord> run(std::vector<banks::ClueBankEntry> bank, const core::PuzzleList& story,
                                 const core::PuzzleList& daily);

  // Removes, per used clue, the first bank entry with the same trimmed clue and joined answer.
  // Returns how many went.
  static std::size_t removeUsedClues(std::vector<banks::ClueBankEntry>& bank,
                                     const core::PuzzleList& used);
  // The bank the picks draw from (run sets it after removing used clues).
  void setBank(std::vector<banks::ClueBankEntry> bank) { bank_ = std::move(bank); }
  const std::vector<banks::ClueBankEntry>& bank() const { return bank_; }
  std::optional<core::ClueRecord> pickClue(int k, const std::vector<core::ClueRecord>& chosen);
  core::ClueRecord getPreparedClue(const banks::ClueBankEntry& entry, const Division& division);
  std::size_t ambiguousClues() const { return ambiguous_; }

 private:
  plat::Console& console_;
  Rng& rng_;
  maker_dividability& div_;
  std::function<std::uint64_t()> seconds_;
  std::vector<banks::ClueBankEntry> bank_;
  std::size_t ambiguous_ = 0;
};

// A record the generator printed, and how many of its clues the ambiguity check reported.
struct NewPuzzle {
  core::PuzzleRecord record;
  std::size_t ambiguousClues = 0;
};

// The whole run from the data files: "Loading maker ... ", the bank, the division module, the
// lists, then Generator::run.
Result<NewPuzzle> runMaker(plat::Console& console, Rng& rng,
                                    std::function<std::uint64_t()> seconds, const MakerPaths& paths);

// The older clue file "cluedb.txt" of the resources directory: lines alternate clue and answer,
// each trimmed; a last clue without its answer line is dropped. Nothing calls it.
Result<std::vector<banks::BankPair>> readClueDbFile(const std::filesystem::path& resources);

// Ambiguity check over every record of the story list, then the daily list. Gives the number of
// records with a reported clue.
std::size_t checkExistingPuzzles(plat::Console& console, maker_dividability& division,
                                 const core::PuzzleList& story, const core::PuzzleList& daily);
// The record rules and the ids over both lists: one line "record error", "<list> <position>", id,
// reason per fault (ids must be set and unique among all puzzles). Gives the number of records
// with a fault.
std::size_t checkListRecords(plat::Console& console, const core::PuzzleList& story,
                             const core::PuzzleList& daily);

}  // namespace maker
