#pragma once
// The puzzle object: one record and, per clue, how many syllables the player has uncovered, kept
// in the progress store "puzzles_status_file_1".
#include <cstdint>
#include <string>
#include <vector>

#include "comm/base/datasaver.hpp"
#include "core/model/puzzle_record.hpp"

namespace core {

// The one progress store of a run; every puzzle object writes through it.
class PuzzleProgressStore {
 public:
  PuzzleProgressStore(plat::Files& files, plat::Console& console)
      : store(files, console, "puzzles_status_file_1") {}
  comm::datasaver store;
};

class puzzle {
 public:
  // Keeps a reference to the record (not a copy); then loadStatus.
  puzzle(const PuzzleRecord& record, PuzzleProgressStore& progress, plat::Console& console);

  const PuzzleRecord& data;
  const int sylsNum;

  std::string getID() const { return data.puzzleId; }
  int getCluesNum() const { return static_cast<int>(data.clues.size()); }
  const std::vector<ClueRecord>& getClues() const { return data.clues; }
  // i counts from 1.
  int totalSylsOfClue(int i) const;
  int getRevealedNum(int i) const;
  void saveRevealedClue(int i, int n);
  void saveRevealedClueAll(int i);
  void loadStatus();
  void saveStatus();
  bool isSolvedPuzzle() const;

  // Clue index ("1".."6") to count: the store's own entry for this puzzle, so two objects of one
  // puzzle see each other's counts; an empty map while the puzzle has none.
  const plat::Json& sylsRevealedMap() const;

 private:
  // The entry in the store's table, made (or an entry that is not an object replaced) when asked.
  plat::Json& entry();

  PuzzleProgressStore& progress_;
  plat::Console& console_;
};

}  // namespace core
