#pragma once
// The syllable keyboard: one key per syllable of the puzzle, shuffled over four rows, the word
// holder across its top, and the tutorial's guidance.
#include <functional>
#include <memory>
#include <vector>

#include "core/board/board_context.hpp"
#include "core/board/grid.hpp"
#include "core/board/syl_tile.hpp"
#include "core/board/syls_holder.hpp"
#include "core/model/puzzle.hpp"

namespace core {

class SylKB : public plat::Widget {
 public:
  // The keyboard, width x height, in parent; null (and a console line) when the puzzle's
  // syllables cannot fill four equal rows.
  static SylKB* create(plat::Group& parent, BoardContext& ctx, double width, double height, puzzle& p);
  // Use create; a keyboard made here for a count not divisible by 4 stays empty.
  SylKB(BoardContext& ctx, double width, double height, puzzle& p);

  puzzle* currentPuzzle;
  std::vector<const Syllable*> syllables;
  Grid* locationsGrid = nullptr;
  std::unique_ptr<SylsHolder> holder;
  std::vector<std::shared_ptr<SylTile>> tiles;
  Finger* finger = nullptr;
  bool helpMode = false;
  int nextClueIndex = 0;
  int nextSylIndex = 0;
  std::function<void()> checkListener;
  plat::TimerId showFingerTimer = 0;

  // First key on the keyboard whose syllable equals syl; failing that, the first whose syllable
  // equals it with " " elements left out; null when none.
  SylTile* getTileBySyl(const Syllable& syl) const;
  void removeTile(SylTile* key);
  void loadPuzzleStatus();
  std::vector<Syllable> getEnteredSyls() const;
  void setOnCheckTapped(std::function<void()> fn);
  void removeCheckTapped();
  void setOnHintTapped(std::function<void(const plat::TouchEvent&)> fn);
  void removeHintTapped();
  void destroyCurrentTiles();
  void cleanPuzzle();
  void disableKeys();
  void partiallySolve(int clueIndex, int n);
  void showWrong();
  void help();
  void showFingerFor(int i);
  void stopFinger();
  void stopDemo();
  void hideAll();
  void showAll();
  void showSylsForClue(int i);
  void cleanUp();
  plat::Group* getDisplay() { return this; }
  void removeDisplay();
  void setNewPuzzle(puzzle& p);

  void initSyllables(puzzle& p);
  void createBG();
  void createKeysLocationsGrid(double x, double y, double width, double height);
  void createWordHolder(double holderHeight);
  void addSyllables();
  plat::Point pointGridLocToKB(double x, double y) const;

  static bool validSyllableCount(int sylsNum) { return sylsNum > 0 && sylsNum % 4 == 0; }

 private:
  void onKeyTouch(const std::shared_ptr<SylTile>& key);
  std::shared_ptr<SylTile> shared(SylTile* key) const;
  const Syllable& clueSyllable(int clueIndex, int j) const;
  BoardContext& ctx_;
  double w_, h_;
  int cols_ = 0;
};

}  // namespace core
