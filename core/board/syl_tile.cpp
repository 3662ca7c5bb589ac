/*
 * Draws one syllable key as a group of a rounded box and a label, and runs its slides, shakes and
 * fades as transitions on that group. Slides and shakes are recorded in moves_, so a new one
 * replaces those still running, while fades run independently. Once removeDisplay has dropped the
 * group, the other methods do nothing or fall back to the home position. The finger is two stacked
 * pictures whose upper one blinks.
 */
#include "core/board/syl_tile.hpp"

#include "core/model/board_layout.hpp"
#include "core/board/sounds.hpp"
#include "core/model/look.hpp"

namespace core {

// syl refers to the caller's array, which must outlive the key. sylStr is declared before
// sylStrTrim, which is computed from it.
SylTile::SylTile(plat::Stage& stage, plat::Group& parent, const Syllable& syl_, double x, double y, double width,
                 double height)
    : syl(syl_),
      sylStr(layout::join(syl_)),
      sylStrTrim(stringUtils::trim(sylStr)),
      origX(x),
      origY(y),
      stage_(stage) {
  displayGroup_ = parent.add<plat::Group>();
  displayGroup_->setPosition(x, y);
  auto* bg = displayGroup_->add<plat::RoundedRect>(width, height, 5);
  bg->setFillColor({242 / 255.0, 236 / 255.0, 247 / 255.0, 1});
  bg->setStrokeColor({0.55, 0.5, 0.6, 1});
  bg->setStrokeWidth(2);
  auto* label = displayGroup_->add<plat::Text>(sylStrTrim, "Aljazeera", 52);
  label->setColor({47 / 255.0, 45 / 255.0, 49 / 255.0, 0.9});
  label->setUnjoined(true);
  // A long syllable shrinks to stay inside its key.
  if (double mw = label->measuredWidth(); mw > 0.9 * width) label->setSize(52 * 0.9 * width / mw);
}

SylTile::~SylTile() = default;

double SylTile::getX() const { return displayGroup_ ? displayGroup_->x() : origX; }
double SylTile::getY() const { return displayGroup_ ? displayGroup_->y() : origY; }
void SylTile::setX(double x) {
  if (displayGroup_) displayGroup_->setX(x);
}
void SylTile::setY(double y) {
  if (displayGroup_) displayGroup_->setY(y);
}

void SylTile::cancelMoves() {
  for (auto id : moves_) stage_.transitions().cancel(id);
  moves_.clear();
}

// cancelAll covers the recorded moves as well, so their ids can simply be forgotten.
void SylTile::cancelTransitions() {
  moves_.clear();
  if (displayGroup_) stage_.transitions().cancelAll(displayGroup_);
}

void SylTile::moveTo(double x, double y, std::int64_t ms, plat::Easing easing) {
  cancelMoves();
  if (!displayGroup_) return;
  plat::Tween t;
  t.x = x;
  t.y = y;
  t.time = ms;
  t.easing = easing;
  moves_.push_back(stage_.transitions().to(displayGroup_, t));
}

void SylTile::shake(double x, double y) {
  cancelMoves();
  if (!displayGroup_) return;
  // A shake that starts while the key is still on its way begins from its slot, so it ends there.
  displayGroup_->setPosition(x, y);
  struct Step {
    double dx;
    std::int64_t delay, time;
  };
  // Each step starts when the one before ends: 0 + 40 = 40, 40 + 80 = 120, 120 + 40 = 160, where
  // the second shake begins. The last offset is 0, so the key rests at x after 320 ms.
  const Step steps[] = {{-15, 0, 40}, {15, 40, 80}, {0, 120, 40}, {-15, 160, 40}, {15, 200, 80}, {0, 280, 40}};
  for (const auto& s : steps) {
    plat::Tween t;
    t.x = x + s.dx;
    t.delay = s.delay;
    t.time = s.time;
    moves_.push_back(stage_.transitions().to(displayGroup_, t));
  }
}

// Not recorded in moves_, so a key can go on fading in while it is moved.
void SylTile::fadeTo(double alpha, std::int64_t ms, std::int64_t delay) {
  if (!displayGroup_) return;
  plat::Tween t;
  t.alpha = alpha;
  t.time = ms;
  t.delay = delay;
  stage_.transitions().to(displayGroup_, t);
}

// A second call does nothing; the null group is what the other methods test for.
void SylTile::removeDisplay() {
  if (!displayGroup_) return;
  displayGroup_->removeSelf();
  displayGroup_ = nullptr;
  moves_.clear();
}

// off is added after on and so covers it until it fades.
Finger::Finger(plat::Stage& stage, double /*x*/, double /*y*/, double size) : stage_(stage) {
  on = imageUtil::scaleFit(stage, *this, "res/fingerOn.png", 141, 200, size, size);
  off = imageUtil::scaleFit(stage, *this, "res/fingerOff.png", 141, 200, size, size);
}

void Finger::animate() {
  for (int p = 0; p < 10; ++p) {
    plat::Tween press;
    press.alpha = 0;
    press.time = 200;
    // For p = 1 the press starts at 2700 ms and the lift at 3400 ms; the last lift ends at 21200
    // ms.
    press.delay = 500 + 2200 * p;
    stage_.transitions().to(off, press);
    plat::Tween lift;
    lift.alpha = 1;
    lift.time = 200;
    lift.delay = 1200 + 2200 * p;
    stage_.transitions().to(off, lift);
  }
}

}  // namespace core
