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

const plat::Json& puzzle::sylsRevealedMap() const {
  static const plat::Json kEmpty = plat::Json::object();
  const plat::Json* e = progress_.store.find(getID());
  return e && e->is_object() ? *e : kEmpty;
}

plat::Json& puzzle::entry() {
  plat::Json& e = progress_.store.data[getID()];
  // An entry that is not an object (damaged by hand) is replaced at the first save.
  if (!e.is_object()) e = plat::Json::object();
  return e;
}

int puzzle::getRevealedNum(int i) const {
  // A count of the wrong JSON type is no count. A count above the clue's total can only come
  // from a record changed between versions; we treat it as 0 so the clue stays open and can be
  // played again, rather than showing a reveal that matches no syllables.
  auto n = plat::jget::integer(sylsRevealedMap(), std::to_string(i));
  if (!n || *n <= 0 || *n > totalSylsOfClue(i)) return 0;
  return static_cast<int>(*n);
}

void puzzle::saveRevealedClue(int i, int n) {
  entry()[std::to_string(i)] = n;
  console_.print("revealedClue", i, n);
  saveStatus();
}

void puzzle::saveRevealedClueAll(int i) { saveRevealedClue(i, totalSylsOfClue(i)); }

// Nothing to fetch: the counts are read from the store's entry itself. A puzzle without one
// gains it at its first save.
void puzzle::loadStatus() { console_.print("loaded status for", getID(), sylsRevealedMap()); }

void puzzle::saveStatus() {
  entry();
  progress_.store.save();
}

bool puzzle::isSolvedPuzzle() const {
  for (int i = 1; i <= getCluesNum(); ++i)
    if (getRevealedNum(i) != totalSylsOfClue(i)) return false;
  return true;
}

}  // namespace core
