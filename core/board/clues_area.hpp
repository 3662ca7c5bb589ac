#pragma once
// The clue cards of the board's upper half and the area that lays them out.
#include <optional>
#include <utility>
#include <vector>

#include "core/board/board_context.hpp"
#include "core/board/grid.hpp"
#include "core/model/puzzle.hpp"

namespace core {

class ClueTile : public plat::Widget {
 public:
  ClueTile(BoardContext& ctx, double x, double y, double w, double h, ClueRecord clue);

  ClueRecord clue;
  int numOfRevealedSyllables = 0;
  plat::Rect* bg = nullptr;
  plat::Rect* border = nullptr;
  plat::Text* textclue = nullptr;
  std::size_t numOfDots = 0;
  double dotSize = 0, padding = 0;
  Grid* dots = nullptr;
  plat::Text* revText = nullptr;
  // The largest size a partly revealed answer grows to.
  static constexpr int kMaxRevealSize = 90;

  void setColor(const RGBA& rgba);
  void animateBorder();
  void jumpDots();
  void hideDots(std::size_t from, std::size_t to);
  void removeDotsGrid();
  void setnNewClue(ClueRecord next);
  plat::DisplayObject* getDot(std::size_t i) const;
  plat::Text* genText(const std::string& text, double size);
  // Shrinks the text, kept where its anchor is, until its measured width and its em height (the
  // size) lie inside the card with a margin.
  void fitInCard(plat::Text* t) const;
  static constexpr double kCardMargin = 6;
  static constexpr int kMinTextSize = 8;
  layout::Letters getPrefix(std::size_t n) const;
  // The new count, none when the card is already answered.
  std::optional<int> revealNextSyllable();
  void revealAll();
  bool isAnswered() const { return numOfRevealedSyllables == syllableCount(); }
  bool isHintable() const { return numOfRevealedSyllables < syllableCount() - 1; }
  int syllableCount() const { return static_cast<int>(clue.syllables.size()); }

 private:
  void makeTextClue();
  void makeDots();
  void cancelReveals();
  BoardContext& ctx_;
  double w_, h_;
  std::vector<std::pair<plat::DisplayObject*, double>> restY_;
  std::vector<plat::TimerId> reveals_;
};

class CluesArea : public plat::Widget {
 public:
  // The area at (x, y) with rows x cols cards of cellWidth x cellHeight over the puzzle, whose
  // saved progress it shows.
  CluesArea(BoardContext& ctx, double x, double y, double cellWidth, double cellHeight, int rows, int cols,
            puzzle& p);

  puzzle* currentPuzzle;
  Grid* cluesLocationsGrid = nullptr;
  std::vector<ClueTile*> tiles;

  // The first card, in card order, that is not answered yet and whose syllables equal the clue's.
  void reveal(const ClueRecord& clue);
  // Card i (from 1); the play screens reveal the clue their check matched this way, so two clues
  // with equal syllables are never confused.
  void revealClue(int index);
  std::vector<int> getRandomUnsolvedClue() const;
  // (card index, new count), none when no card is hintable.
  std::optional<std::pair<int, int>> giveHint();
  int numOfAnswered() const;
  void loadPuzzleStatus();
  void setNewPuzzle(puzzle& next);
  void hideAll();
  void showClue(int i);
  void showAll();

 private:
  BoardContext& ctx_;
};

}  // namespace core
