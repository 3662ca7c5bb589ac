/*
 * Lays the puzzle's syllables out as shuffled keys in four rows under a holder band, and moves
 * keys between the two as they are tapped. The keyboard owns the keys in tiles; the holder shares
 * those that are entered, and a key's status, "inkb" or "inholder", says which side it is on. Keys
 * are looked up by syllable to clear solved clues, to enter a hint and to guide the tutorial,
 * where help() points a finger at one key after another and then at the check button. Between
 * puzzles, cleanPuzzle comes before setNewPuzzle.
 */
#include "core/board/syl_kb.hpp"

#include <algorithm>

#include "banks/string_utils.hpp"

namespace core {

// The count is checked before anything is added, so a refused puzzle leaves parent untouched.
SylKB* SylKB::create(plat::Group& parent, BoardContext& ctx, double width, double height, puzzle& p) {
  if (!validSyllableCount(p.sylsNum)) {
    ctx.console.print("SylKB: syllables must fill 4 rows:", p.sylsNum);
    return nullptr;
  }
  return parent.add<SylKB>(ctx, width, height, p);
}

// The steps build on each other: the grid needs cols_, the holder takes its key size from the
// grid's cells, the keys need both the shuffled syllables and the grid, and loadPuzzleStatus
// removes keys that must already exist. After the early return, holder and locationsGrid stay
// null.
SylKB::SylKB(BoardContext& ctx, double width, double height, puzzle& p)
    : plat::Widget(ctx.stage), currentPuzzle(&p), ctx_(ctx), w_(width), h_(height) {
  setName("keyboard");
  if (!validSyllableCount(p.sylsNum)) return;
  cols_ = p.sylsNum / 4;
  createBG();
  double h = 0.2 * height;
  initSyllables(p);
  // On tall screens the height would make keys so wide that four of them in the holder reach
  // under the check button: the width then decides, capped at what the holder leaves free.
  double areaW = 0.9 * width, areaH = 0.78 * height;
  double maxKey = SylsHolder::maxKeyWidth(width, h);
  // The ratio and gaps must match those in createKeysLocationsGrid, or the width tested here would
  // not be that of the keys laid out.
  auto cell = layout::fitCells(4, cols_, areaW, areaH, 0.75, 0.02 * height, 0.03 * height);
  if (cell.width > maxKey) areaW = layout::extent(cols_, maxKey, 0.03 * height);
  // Positions count from the keyboard's centre. With height 1000 the holder covers -500 to -300;
  // the key area, 780 high and centred at 110, covers -280 to 500, which leaves a gap of 20.
  createKeysLocationsGrid(0, (h + 0.02 * height) / 2, areaW, areaH);
  createWordHolder(h);
  addSyllables();
  loadPuzzleStatus();
}

void SylKB::createBG() {
  auto* bg = add<plat::Rect>(w_, h_);
  bg->setFillColor({1, 1, 1, 0});
}

// Stores pointers into the puzzle's own clues, and the keys later refer to the same arrays, so the
// puzzle must outlive them. A syllable that occurs twice gets two entries and so two keys.
void SylKB::initSyllables(puzzle& p) {
  syllables.clear();
  for (const auto& c : p.getClues())
    for (const auto& s : c.syllables) syllables.push_back(&s);
  ctx_.random.shuffle(syllables);
}

void SylKB::createKeysLocationsGrid(double x, double y, double width, double height) {
  auto* area = add<plat::Rect>(width, height);
  area->setPosition(x, y);
  area->setFillColor({1, 1, 1, 0});
  locationsGrid = Grid::newInArea(*this, x, y, 4, cols_, width, height, 0.75, 0.02 * h_, 0.03 * h_);
  for (int i = 0; i < 4 * cols_; ++i) {
    auto* well = locationsGrid->addNewTile<plat::RoundedRect>(locationsGrid->cellWidth, locationsGrid->cellHeight, 5);
    well->setFillColor({208 / 255.0, 203 / 255.0, 209 / 255.0, 0.2});
  }
  locationsGrid->layoutCells();
}

void SylKB::createWordHolder(double holderHeight) {
  holder = std::make_unique<SylsHolder>(ctx_, *this, 0, -(h_ - holderHeight) / 2, w_, holderHeight,
                                        locationsGrid->cellWidth, locationsGrid->cellHeight);
}

// Cell centres are relative to the grid, while keys are children of the keyboard, hence the shift.
plat::Point SylKB::pointGridLocToKB(double x, double y) const {
  return {locationsGrid->x() + x, locationsGrid->y() + y};
}

void SylKB::addSyllables() {
  std::size_t k = 0;
  for (int row = 1; row <= 4; ++row)
    for (int col = 1; col <= cols_; ++col, ++k) {
      if (k >= syllables.size()) return;
      auto c = locationsGrid->cellCenterOf(row, col);
      auto at = pointGridLocToKB(c.x, c.y);
      auto key = std::make_shared<SylTile>(ctx_.stage, *this, *syllables[k], at.x, at.y, locationsGrid->cellWidth,
                                           locationsGrid->cellHeight);
      key->getDisplayObject()->setName("key_" + std::to_string(k + 1));
      // The listener holds the key weakly so that it doesn't keep a removed key alive; a touch
      // that comes after the key is gone is ignored.
      std::weak_ptr<SylTile> weak = key;
      key->getDisplayObject()->addTouchListener([this, weak](const plat::TouchEvent& e) {
        auto k2 = weak.lock();
        if (!k2 || e.phase != plat::TouchPhase::Began || !k2->touchEnabled) return false;
        onKeyTouch(k2);
        return true;
      });
      tiles.push_back(std::move(key));
    }
}

// A tap moves the key to the other side. With four keys in the holder, a fifth stays where it is
// and keeps "inkb", though the tap still sounds.
void SylKB::onKeyTouch(const std::shared_ptr<SylTile>& key) {
  if (key->status == "inkb") {
    ctx_.crumb("tapped " + key->sylStrTrim + " inkb");
    if (holder->tiles.size() < 4) {
      holder->addTile(key);
      key->status = "inholder";
    }
    ctx_.sounds.play(ctx_.sounds.tap);
  } else if (key->status == "inholder") {
    ctx_.crumb("tapped " + key->sylStrTrim + " inholder");
    holder->removeTile(key);
    key->setX(key->origX);
    key->setY(key->origY);
    key->status = "inkb";
    ctx_.sounds.play(ctx_.sounds.tap);
  }
  // help() leaves just the wanted key enabled, so an accepted tap means the step is done and the
  // finger can go on.
  if (helpMode) {
    ++nextSylIndex;
    help();
  }
}

// Keys in the holder are passed over. For a syllable that occurs twice, the second lookup
// therefore finds the second key, provided the first was marked "inholder" or removed in between.
SylTile* SylKB::getTileBySyl(const Syllable& syl) const {
  for (const auto& key : tiles)
    if (key->status == "inkb" && key->syl == syl) return key.get();
  Syllable bare = banks::withoutSpaces(syl);
  for (const auto& key : tiles)
    if (key->status == "inkb" && banks::withoutSpaces(key->syl) == bare) return key.get();
  return nullptr;
}

// Finds the owning pointer for a raw one, as the holder shares ownership; null gives null.
std::shared_ptr<SylTile> SylKB::shared(SylTile* key) const {
  for (const auto& k : tiles)
    if (k.get() == key) return k;
  return nullptr;
}

// The display goes first, because erasing may drop the last reference to the key. A key still in
// the holder stays in the holder's own list.
void SylKB::removeTile(SylTile* key) {
  auto it = std::find_if(tiles.begin(), tiles.end(), [key](const auto& k) { return k.get() == key; });
  if (it == tiles.end()) return;
  ctx_.crumb("KB destroyCurrentTiles index " + std::to_string(it - tiles.begin() + 1) + " " + key->sylStrTrim +
             " in " + std::to_string(tiles.size()));
  key->removeDisplay();
  tiles.erase(it);
}

// Both indexes count from 1 and are not checked here; callers keep them in range.
const Syllable& SylKB::clueSyllable(int clueIndex, int j) const {
  return currentPuzzle->getClues()[static_cast<std::size_t>(clueIndex - 1)].syllables[static_cast<std::size_t>(j - 1)];
}

// Takes away the keys of clues whose syllables are all revealed. A clue with 2 of 3 revealed keeps
// all its keys.
void SylKB::loadPuzzleStatus() {
  for (int i = 1; i <= currentPuzzle->getCluesNum(); ++i) {
    int total = currentPuzzle->totalSylsOfClue(i);
    if (total == 0 || currentPuzzle->getRevealedNum(i) != total) continue;
    for (int j = 1; j <= total; ++j)
      if (SylTile* key = getTileBySyl(clueSyllable(i, j))) removeTile(key);
  }
}

std::vector<Syllable> SylKB::getEnteredSyls() const {
  std::vector<Syllable> out;
  for (const auto& key : holder->tiles) out.push_back(key->syl);
  return out;
}

// The holder gets a wrapper that reads checkListener at each tap, so an empty function is
// harmless.
void SylKB::setOnCheckTapped(std::function<void()> fn) {
  checkListener = std::move(fn);
  holder->setOnCheckTapped([this] {
    if (checkListener) checkListener();
  });
}

void SylKB::removeCheckTapped() { holder->removeCheckTapped(); }
void SylKB::setOnHintTapped(std::function<void(const plat::TouchEvent&)> fn) { holder->setOnHintTapped(std::move(fn)); }
void SylKB::removeHintTapped() { holder->removeHintTapped(); }

void SylKB::destroyCurrentTiles() {
  ctx_.crumb("KB destroyCurrentTiles");
  // The copy keeps the entered keys alive until the holder has let go of them too.
  auto entered = holder->tiles;
  for (const auto& key : entered) removeTile(key.get());
  holder->removeCurrentTiles();
}

// The grid is only made transparent, since setNewPuzzle fades the same one in again.
void SylKB::cleanPuzzle() {
  ctx_.crumb("KB cleanPuzzle");
  destroyCurrentTiles();
  for (const auto& key : tiles) key->removeDisplay();
  tiles.clear();
  if (locationsGrid) locationsGrid->setAlpha(0);
}

void SylKB::disableKeys() {
  for (const auto& key : tiles) key->touchEnabled = false;
}

// Rebuilds the holder with the first n syllables of the clue. Dropping the old keys first makes
// them "inkb" again, so the lookup can find them. With n == 1 the check button must go off here,
// because addTile lights it from the second key on and doesn't turn it off.
void SylKB::partiallySolve(int clueIndex, int n) {
  holder->dropCurrentTiles(n == 1);
  if (clueIndex < 1 || clueIndex > currentPuzzle->getCluesNum()) return;
  int total = currentPuzzle->totalSylsOfClue(clueIndex);
  for (int j = 1; j <= n && j <= total; ++j) {
    auto key = shared(getTileBySyl(clueSyllable(clueIndex, j)));
    if (!key) continue;  // a key the board no longer has
    holder->addTile(key);
    // Set before the next lookup, or a repeated syllable would find this same key again.
    key->status = "inholder";
  }
}

void SylKB::showWrong() { holder->showWrong(); }

// The clue's keys fade in one by one, the first after 1800 ms, the second after 2400 ms. The
// finger comes at 1800 ms, and a new call replaces a finger still waiting.
void SylKB::showSylsForClue(int i) {
  if (i < 1 || i > currentPuzzle->getCluesNum()) return;
  for (int j = 1; j <= currentPuzzle->totalSylsOfClue(i); ++j)
    if (SylTile* key = getTileBySyl(clueSyllable(i, j))) key->fadeTo(1, 200, 1200 + 600 * j);
  timers().cancel(showFingerTimer);
  showFingerTimer = timers().after(1800, [this, i] {
    showFingerTimer = 0;
    showFingerFor(i);
  });
}

void SylKB::showFingerFor(int i) {
  nextClueIndex = i;
  nextSylIndex = 1;
  helpMode = true;
  help();
}

// Shows one step of the guidance; onKeyTouch calls it again after each tap. demoMode keeps the
// holder from lighting the check button at the second key, so that it lights here once
// nextSylIndex is past the clue's last syllable.
void SylKB::help() {
  if (!helpMode) return;
  holder->demoMode = true;
  if (!finger) {
    finger = add<Finger>(ctx_.stage, 0, 0, 2 * locationsGrid->cellHeight);
    finger->setName("finger");
    finger->setAlpha(0);
    plat::Tween in;
    in.alpha = 1;
    in.time = 200;
    in.delay = 1200;
    ctx_.transitions().to(finger, in);
  }
  disableKeys();
  plat::Point target;
  if (nextSylIndex > currentPuzzle->totalSylsOfClue(nextClueIndex)) {
    holder->check->turnOn();
    // Lowered by the holder group's height (the lamp's glow makes it taller than the band).
    target = {holder->disp->x() + holder->check->x(),
              holder->disp->y() + holder->check->y() + 0.75 * holder->disp->height()};
  } else {
    holder->check->turnOff();
    SylTile* key = getTileBySyl(clueSyllable(nextClueIndex, nextSylIndex));
    if (!key) return;  // nothing left to point at
    key->touchEnabled = true;
    target = {key->getX(), key->getY() + 1.25 * locationsGrid->cellHeight};
  }
  // The finger is placed directly for the first syllable and slides from the previous target for
  // later ones.
  if (nextSylIndex == 1) {
    finger->setPosition(target.x, target.y);
  } else {
    plat::Tween move;
    move.x = target.x;
    move.y = target.y;
    move.time = 200;
    ctx_.transitions().to(finger, move);
  }
  finger->animate();
}

// Unlike stopDemo, this leaves the keys as help() set them, disabled but for the last one pointed
// at.
void SylKB::stopFinger() {
  helpMode = false;
  if (finger) finger->removeSelf();
  finger = nullptr;
  holder->demoMode = false;
}

void SylKB::stopDemo() {
  helpMode = false;
  for (const auto& key : tiles) key->touchEnabled = true;
  if (finger) finger->removeSelf();
  finger = nullptr;
  holder->demoMode = false;
}

void SylKB::hideAll() {
  for (const auto& key : tiles)
    if (auto* g = key->getDisplayObject()) g->setAlpha(0);
}

void SylKB::showAll() {
  // Keys appear in turn, the first after 100 ms and each next one 100 ms later.
  for (std::size_t k = 0; k < tiles.size(); ++k) tiles[k]->fadeTo(1, 200, static_cast<std::int64_t>(k + 1) * 100);
}

void SylKB::cleanUp() {
  ctx_.crumb("SylKB:cleanUp");
  // The timer's callback uses this keyboard, so it must not fire after the clean-up.
  timers().cancel(showFingerTimer);
  showFingerTimer = 0;
}

void SylKB::removeDisplay() {
  ctx_.crumb("keyboard removeDisplay");
  removeSelf();
}

// Adds keys without clearing old ones, so cleanPuzzle must have run. The solved clues are cleared
// last, when the new keys exist.
void SylKB::setNewPuzzle(puzzle& p) {
  currentPuzzle = &p;
  initSyllables(p);
  addSyllables();
  loadPuzzleStatus();
  if (locationsGrid) {
    plat::Tween in;
    in.alpha = 1;
    in.time = 300;
    ctx_.transitions().to(locationsGrid, in);
  }
}

}  // namespace core
