/*
 * Shows the clue cards, with a row of dots for each answer that gives way to text as syllables are
 * revealed. CluesArea builds one ClueTile per clue, restores saved progress and picks cards for
 * hints; the cards run their own animations. The count of revealed syllables changes at once,
 * while the text that shows it follows on a timer, so code that replaces a card's content must
 * first cancel the pending reveals. Card, letter and dot numbers start at 1, and dot 1 is the
 * rightmost.
 */
#include "core/board/clues_area.hpp"

#include <algorithm>
#include <cmath>

namespace core {

namespace {
plat::Tween tween(std::int64_t time, std::int64_t delay = 0, plat::Easing e = plat::Easing::Linear) {
  plat::Tween t;
  t.time = time;
  t.delay = delay;
  t.easing = e;
  return t;
}

bool isSpace(const std::string& element) { return element == " "; }
}  // namespace

// ---- ClueTile

ClueTile::ClueTile(BoardContext& ctx, double x, double y, double w, double h, ClueRecord clue_)
    : plat::Widget(ctx.stage), clue(std::move(clue_)), ctx_(ctx), w_(w), h_(h) {
  setPosition(x, y);
  bg = add<plat::Rect>(w, h);
  border = add<plat::Rect>(w - 5, h - 5);
  border->setFillColor({1, 1, 1, 0});
  border->setStrokeColor({1, 1, 1, 1});
  border->setStrokeWidth(5);
  border->setAlpha(0);
  makeTextClue();
  makeDots();
  // A touch anywhere on the card makes the hidden dots hop; the touch goes on.
  bg->addTouchListener([this](const plat::TouchEvent& e) {
    if (e.phase == plat::TouchPhase::Began) jumpDots();
    return false;
  });
}

void ClueTile::makeTextClue() {
  textclue = add<plat::Text>(clue.text, "AGOOGLE", 36, 0.97 * w_, plat::Align::Center);
  // Anchored at its top edge, so a clue that wraps onto more lines grows downwards from the same
  // place.
  textclue->setAnchorY(0);
  textclue->setY(-h_ / 2 + 22);
}

void ClueTile::makeDots() {
  numOfDots = clue.answer.size();
  auto style = layout::dotStyleFor(numOfDots);
  dotSize = style.dotSize;
  padding = style.padding;
  restY_.clear();
  dots = add<Grid>(0, 0.34 * h_, 1, static_cast<int>(numOfDots), dotSize, dotSize, 0, padding);
  // Tiles fill the grid from the left, so adding the letters last to first puts the first letter
  // at the right end. Counting down to 1 also keeps the unsigned index from wrapping when the
  // answer is empty.
  for (std::size_t i = numOfDots; i >= 1; --i) {
    if (isSpace(clue.answer[i - 1])) {
      // The gap between two words keeps its slot.
      auto slot = dots->addNewTile<plat::Rect>(dotSize, dotSize);
      slot->setVisible(false);
    } else {
      dots->addTile(std::make_shared<plat::Image>(ctx_.stage.images().load("res/yellow_dot.png"), dotSize, dotSize));
    }
  }
  dots->layoutCells();
}

void ClueTile::setColor(const RGBA& rgba) { bg->setFillColor(toColor(rgba)); }

void ClueTile::animateBorder() {
  auto& tr = ctx_.transitions();
  // Drops a run still going, so that a second hint starts afresh. Both tweens below are timed from
  // now: the border is up at 400 ms, holds, and fades between 2000 and 2600 ms.
  tr.cancelAll(border);
  auto up = tween(400);
  up.alpha = 0.7;
  tr.to(border, up);
  auto down = tween(600, 2000);
  down.alpha = 0;
  tr.to(border, down);
}

void ClueTile::jumpDots() {
  if (!dots) return;
  // The first letter after the revealed syllables; the dots before it are hidden already and stay
  // still.
  std::size_t from = layout::prefixLength(clue.syllables, static_cast<std::size_t>(numOfRevealedSyllables)) + 1;
  auto& tr = ctx_.transitions();
  for (std::size_t i = from; i <= numOfDots; ++i) {
    plat::DisplayObject* dot = getDot(i);
    if (!dot) continue;
    // The resting height is noted at a dot's first jump only. Reading y again during a jump would
    // take a raised position for the resting one, and the dot would creep upwards with repeated
    // touches.
    auto it = std::find_if(restY_.begin(), restY_.end(), [dot](const auto& p) { return p.first == dot; });
    if (it == restY_.end()) it = restY_.insert(restY_.end(), {dot, dot->y()});
    double rest = it->second;
    auto k = static_cast<std::int64_t>(i - from);
    // The jumps run along the word as a wave: the fourth dot (k = 3) starts at 200 ms. The way
    // down starts 180 ms after the way up, just before that ends.
    auto up = tween(200, k * 200 / 3, plat::Easing::OutQuart);
    up.y = rest - 20;
    tr.to(dot, up);
    auto down = tween(200, k * 200 / 3 + 180, plat::Easing::InQuart);
    down.y = rest;
    tr.to(dot, down);
  }
}

// Flattens the dots from..to one after another, 120 ms apart. They stay in the grid, so the
// numbering of the others holds; when to is below from nothing happens.
void ClueTile::hideDots(std::size_t from, std::size_t to) {
  auto& tr = ctx_.transitions();
  for (std::size_t i = from; i <= to; ++i) {
    plat::DisplayObject* dot = getDot(i);
    if (!dot) continue;
    auto t = tween(360, static_cast<std::int64_t>(i - from) * 120, plat::Easing::OutQuart);
    t.height = 0;
    t.alpha = 0.3;
    tr.to(dot, t);
  }
}

void ClueTile::removeDotsGrid() {
  ctx_.crumb("removeDotsGrid");
  if (dots) dots->removeSelf();
  dots = nullptr;
  // The keys are pointers to the dots just removed, so they must not outlive the grid.
  restY_.clear();
}

plat::DisplayObject* ClueTile::getDot(std::size_t i) const {
  if (!dots || i < 1 || i > numOfDots) return nullptr;
  // Mirrors the order makeDots used: of 5 dots, letter 1 is in column 5 and letter 5 in column 1.
  return dots->getTileAt({1, static_cast<int>(numOfDots - i + 1)});
}

plat::Text* ClueTile::genText(const std::string& text, double size) {
  plat::DisplayObject* dot1 = getDot(1);
  auto* t = add<plat::Text>(text, "Aljazeera", size);
  t->setColor({1, 0.86, 0.35, 1});
  // Anchored at the right edge, which is set on the right edge of dot 1, so that the text grows
  // leftwards over the dots it replaces.
  t->setAnchor(1, 0.5);
  if (dot1 && dots) {
    t->setX(dots->x() + dot1->x() + dot1->width() / 2);
    t->setY(dots->y() - dot1->height() / 2);
  } else {
    // Without dots the text takes the height at which makeDots would place them.
    t->setY(0.34 * h_);
  }
  return t;
}

void ClueTile::fitInCard(plat::Text* t) const {
  if (!t) return;
  const double left = -w_ / 2 + kCardMargin, right = w_ / 2 - kCardMargin;
  const double top = -h_ / 2 + kCardMargin, bottom = h_ / 2 - kCardMargin;
  const double ax = t->anchorX(), ay = t->anchorY();
  double maxW = right - left, maxH = bottom - top;
  // A text of width w reaches ax * w to the left of its x and (1 - ax) * w to the right, and each
  // side must stay inside. On a card 200 wide the limits are -94 and 94; a text anchored at its
  // right edge (ax = 1) at x = 50 may be 144 wide. The conditions also keep out a division by
  // zero.
  if (ax > 0) maxW = std::min(maxW, (t->x() - left) / ax);
  if (ax < 1) maxW = std::min(maxW, (right - t->x()) / (1 - ax));
  if (ay > 0) maxH = std::min(maxH, (t->y() - top) / ay);
  if (ay < 1) maxH = std::min(maxH, (bottom - t->y()) / (1 - ay));
  // The anchor itself lies on or beyond the margin, so no size could fit and the text is left as
  // it is.
  if (maxW <= 0 || maxH <= 0) return;
  auto size = static_cast<int>(t->size());
  // Width: the measured advance. Height: the letters' em square (the size); the faces' line box
  // is nearly twice as tall as what they draw. Sizes scale the text nearly in proportion, so a
  // few steps reach the largest that fits.
  for (int step = 0; step < 32; ++step) {
    double mw = t->measuredWidth(), mh = size;
    if (mw <= maxW && mh <= maxH) return;
    double r = std::min(mw > 0 ? maxW / mw : 1.0, mh > 0 ? maxH / mh : 1.0);
    // Each step goes down by at least 1, even if rounding would keep the size, and never below
    // kMinTextSize. For example size 60 measuring 200 with 150 allowed goes to 45.
    int next = std::max(kMinTextSize, std::min(size - 1, static_cast<int>(std::floor(size * r))));
    if (next >= size) return;
    size = next;
    t->setSize(size);
  }
}

layout::Letters ClueTile::getPrefix(std::size_t n) const { return layout::prefix(clue.syllables, n); }

void ClueTile::cancelReveals() {
  for (auto id : reveals_) timers().cancel(id);
  reveals_.clear();
}

std::optional<int> ClueTile::revealNextSyllable() {
  if (isAnswered()) return std::nullopt;
  // Letters from..to belong to the syllable being revealed. With syllables of 2 and 3 letters and
  // one revealed, they are 3 to 5; their dots start to vanish at 0, 120 and 240 ms and the text
  // comes at 360.
  std::size_t from = layout::prefixLength(clue.syllables, static_cast<std::size_t>(numOfRevealedSyllables)) + 1;
  ++numOfRevealedSyllables;
  std::size_t to = layout::prefixLength(clue.syllables, static_cast<std::size_t>(numOfRevealedSyllables));
  hideDots(from, to);
  std::string text = layout::join(getPrefix(static_cast<std::size_t>(numOfRevealedSyllables)));
  std::size_t length = to;
  auto delay = static_cast<std::int64_t>(120 * (to - from + 1));
  // The text and its length are fixed now, so a further hint given before the timer fires does not
  // change what this one shows.
  reveals_.push_back(timers().after(delay, [this, text, length] {
    if (revText) revText->removeSelf();
    revText = nullptr;
    double target = layout::revealTargetWidth(length, {dotSize, padding});
    // Measure first, then make the text once, at most kMaxRevealSize.
    plat::Text probe(text, "Aljazeera", 14);
    int size = layout::fitTextSize(
        [&probe](int s) {
          probe.setSize(s);
          return probe.measuredWidth();
        },
        target, 14, kMaxRevealSize);
    revText = genText(text, size);
    fitInCard(revText);
  }));
  return numOfRevealedSyllables;
}

void ClueTile::revealAll() {
  // A reveal of a hint still waiting on its timer would put a shorter text over the answer.
  cancelReveals();
  // Set at once, so isAnswered() is true from here on, before the answer has faded in.
  numOfRevealedSyllables = syllableCount();
  hideDots(1, numOfDots);
  if (revText) revText->removeSelf();
  revText = genText(layout::join(clue.answer), 44);
  // Centred before fitting, as fitInCard works out the room from the anchor and x.
  revText->setAnchorX(0.5);
  revText->setX(0);
  fitInCard(revText);
  // Hidden until the wave of dots has passed: with 5 dots the fade starts at 600 ms, after the
  // last dot began to shrink at 480.
  revText->setAlpha(0);
  auto t = tween(500, static_cast<std::int64_t>(120 * numOfDots), plat::Easing::OutQuart);
  t.alpha = 1;
  ctx_.transitions().to(revText, t);
}

void ClueTile::setnNewClue(ClueRecord next) {
  ctx_.crumb("setnNewClue");
  cancelReveals();
  auto& tr = ctx_.transitions();
  auto shrink = tween(500, 0, plat::Easing::OutQuart);
  shrink.height = 0;
  shrink.alpha = 0.3;
  if (textclue) tr.to(textclue, shrink);
  if (revText) {
    auto s = tween(400, 0, plat::Easing::InQuart);
    s.height = 0;
    s.alpha = 0.3;
    tr.to(revText, s);
  }
  // Progress restarts right away, but the clue itself is replaced only when the timer below fires.
  // In between the card has no dots, and getDot returns null.
  numOfRevealedSyllables = 0;
  if (dots) removeDotsGrid();
  // Waits for the 500 ms shrinking of the old text to end before removing it. The lambda is
  // mutable so that the clue can be moved out of it.
  timers().after(500, [this, next = std::move(next)]() mutable {
    clue = std::move(next);
    if (revText) revText->removeSelf();
    revText = nullptr;
    if (textclue) textclue->removeSelf();
    makeTextClue();
    auto grow = tween(500, 0, plat::Easing::OutQuart);
    grow.height = 0;
    grow.alpha = 0.3;
    ctx_.transitions().from(textclue, grow);
    makeDots();
  });
}

// ---- CluesArea

CluesArea::CluesArea(BoardContext& ctx, double x, double y, double cellWidth, double cellHeight, int rows,
                     int cols, puzzle& p)
    : plat::Widget(ctx.stage), currentPuzzle(&p), ctx_(ctx) {
  setPosition(x, y);
  cluesLocationsGrid = add<Grid>(0, 0, rows, cols, cellWidth, cellHeight);
  // Invisible placeholders that only mark the places; the cards are children of the area itself,
  // hence the grid's own position is added to each cell centre below.
  for (int i = 0; i < rows * cols; ++i) {
    auto* slot = cluesLocationsGrid->addNewTile<plat::Rect>(cellWidth, cellHeight);
    slot->setVisible(false);
  }
  cluesLocationsGrid->layoutCells();
  const auto& clues = p.getClues();
  std::size_t k = 0;
  for (int row = 1; row <= rows; ++row)
    for (int col = 1; col <= cols; ++col, ++k) {
      // This leaves only the inner loop, but k stays put, so the later rows stop at once too.
      // Cells beyond the last clue get no card, and clues beyond the last cell are not shown.
      if (k >= clues.size()) break;
      auto c = cluesLocationsGrid->cellCenterOf(row, col);
      auto* card = add<ClueTile>(ctx, cluesLocationsGrid->x() + c.x, cluesLocationsGrid->y() + c.y, cellWidth,
                                 cellHeight, clues[k]);
      card->setName("clue_" + std::to_string(k + 1));
      card->setColor((col + row * cols) % 2 == 1 ? Theme::colorClueTile1 : Theme::colorClueTile2);
      tiles.push_back(card);
    }
  loadPuzzleStatus();
}

void CluesArea::reveal(const ClueRecord& clue) {
  for (ClueTile* card : tiles)
    if (!card->isAnswered() && card->clue.syllables == clue.syllables) {
      card->revealAll();
      return;
    }
}

void CluesArea::revealClue(int index) {
  if (index < 1 || index > static_cast<int>(tiles.size())) return;
  ClueTile* card = tiles[static_cast<std::size_t>(index - 1)];
  if (!card->isAnswered()) card->revealAll();
}

// Lists the numbers of all unanswered cards in card order; no draw is made here.
std::vector<int> CluesArea::getRandomUnsolvedClue() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < tiles.size(); ++i)
    if (!tiles[i]->isAnswered()) out.push_back(static_cast<int>(i + 1));
  return out;
}

std::optional<std::pair<int, int>> CluesArea::giveHint() {
  std::vector<int> candidates;
  for (std::size_t i = 0; i < tiles.size(); ++i)
    if (tiles[i]->isHintable()) candidates.push_back(static_cast<int>(i + 1));
  if (candidates.empty()) return std::nullopt;
  auto pick = ctx_.random.uniform(1, static_cast<std::int64_t>(candidates.size()));
  int index = candidates[static_cast<std::size_t>(pick - 1)];
  ClueTile* card = tiles[static_cast<std::size_t>(index - 1)];
  auto n = card->revealNextSyllable();
  // Called after the count has gone up, so only the dots beyond the new syllable hop.
  card->jumpDots();
  card->animateBorder();
  return std::make_pair(index, n.value_or(card->numOfRevealedSyllables));
}

int CluesArea::numOfAnswered() const {
  return static_cast<int>(std::count_if(tiles.begin(), tiles.end(), [](ClueTile* c) { return c->isAnswered(); }));
}

void CluesArea::loadPuzzleStatus() {
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    int i = static_cast<int>(k + 1);
    ClueTile* card = tiles[k];
    // Counts above a clue's total already read as 0 (see puzzle::getRevealedNum).
    int n = currentPuzzle->getRevealedNum(i);
    int total = card->syllableCount();
    if (n == total && n > 0) {
      revealClue(i);
    } else if (n > 0 && n < total) {
      // Steps back by one and lets revealNextSyllable do the last step, which also makes the text.
      // With 2 of 4 saved, the dots of syllable 1 are hidden here, then syllable 2 is revealed and
      // the text shows both. With 1 saved, hideDots gets the range 1 to 0 and does nothing.
      card->numOfRevealedSyllables = n - 1;
      card->hideDots(1, layout::prefixLength(card->clue.syllables, static_cast<std::size_t>(n - 1)));
      card->revealNextSyllable();
    }
  }
}

void CluesArea::setNewPuzzle(puzzle& next) {
  // Only the address is kept, so the caller's puzzle must live as long as the area uses it.
  currentPuzzle = &next;
  const auto& clues = next.getClues();
  for (std::size_t k = 0; k < tiles.size() && k < clues.size(); ++k) tiles[k]->setnNewClue(clues[k]);
  // The cards take their clues on timers made just now, which fire first.
  timers().after(500, [this] { loadPuzzleStatus(); });
}

void CluesArea::hideAll() {
  for (ClueTile* card : tiles) {
    if (card->textclue) card->textclue->setAlpha(0);
    if (card->dots) card->dots->setAlpha(0);
  }
}

void CluesArea::showClue(int i) {
  if (i < 1 || i > static_cast<int>(tiles.size())) return;
  ClueTile* card = tiles[static_cast<std::size_t>(i - 1)];
  auto& tr = ctx_.transitions();
  auto t = tween(200, 600);
  t.alpha = 1;
  if (card->textclue) tr.to(card->textclue, t);
  // The clue text fades in from 600 ms and the dots follow from 1200; the same tween is used again
  // with a new delay.
  t.delay = 1200;
  if (card->dots) tr.to(card->dots, t);
}

void CluesArea::showAll() {
  auto& tr = ctx_.transitions();
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    // The cards appear in turn, 100 ms apart, each with its text and dots together: card 3 starts
    // at 300 ms.
    auto t = tween(200, static_cast<std::int64_t>(k + 1) * 100);
    t.alpha = 1;
    if (tiles[k]->textclue) tr.to(tiles[k]->textclue, t);
    if (tiles[k]->dots) tr.to(tiles[k]->dots, t);
  }
}

}  // namespace core
