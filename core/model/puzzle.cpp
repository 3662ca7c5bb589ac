#include "core/model/puzzle.hpp"

namespace core {
namespace {
int countSyllables(const PuzzleRecord& r) {
  int n = 0;
  for (const auto& c : r.clues) n += static_cast<int>(c.syllables.size());
  return n;
}
}  // namespace

puzzle::puzzle(const PuzzleRecord& record, PuzzleProgressStore& progress, plat::Console& console)
    : data(record), sylsNum(countSyllables(record)), progress_(progress), console_(console) {
  loadStatus();
}

int puzzle::totalSylsOfClue(int i) const {
  if (i < 1 || i > getCluesNum()) return 0;
  return static_cast<int>(data.clues[static_cast<std::size_t>(i - 1)].syllables.size());
}

int puzzle::getRevealedNum(int i) const {
  // A count of the wrong JSON type is no count. A count above the clue's total can only come
  // from a record changed between versions; we treat it as 0 so the clue stays open and can be
  // played again, rather than showing a reveal that matches no syllables.
  auto n = plat::jget::integer(map_, std::to_string(i));
  if (!n || *n <= 0 || *n > totalSylsOfClue(i)) return 0;
  return static_cast<int>(*n);
}

void puzzle::saveRevealedClue(int i, int n) {
  map_[std::to_string(i)] = n;
  console_.print("revealedClue", i, n);
  saveStatus();
}

void puzzle::saveRevealedClueAll(int i) { saveRevealedClue(i, totalSylsOfClue(i)); }

void puzzle::loadStatus() {
  // An entry that is not an object (damaged by hand) starts empty and is replaced at the first save.
  const plat::Json* entry = progress_.store.find(getID());
  map_ = entry && entry->is_object() ? *entry : plat::Json::object();
  console_.print("loaded status for", getID(), map_);
}

void puzzle::saveStatus() { progress_.store.set(getID(), map_); }

bool puzzle::isSolvedPuzzle() const {
  for (int i = 1; i <= getCluesNum(); ++i)
    if (getRevealedNum(i) != totalSylsOfClue(i)) return false;
  return true;
}

}  // namespace core
