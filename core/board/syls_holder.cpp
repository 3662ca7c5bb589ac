/*
 * Runs the band that collects the entered syllables, with the check button on one side and the
 * hint lamp on the other. Adding or removing a key changes the count, which moves every slot, so
 * all the keys slide to new places and the check button is lit or put out to match. Both buttons
 * lay a lit picture over an unlit one and fade it, keeping transition ids so that a new state
 * replaces a fade still running. Their taps go through one shared press listener. The keys'
 * displays belong to the keyboard's group, not to the band.
 */
#include "core/board/syls_holder.hpp"

#include <algorithm>

#include "core/model/board_layout.hpp"

namespace core {

namespace {
plat::Tween fadeTween(double alpha, std::int64_t time, std::int64_t delay, plat::Easing e) {
  plat::Tween t;
  t.alpha = alpha;
  t.time = time;
  t.delay = delay;
  t.easing = e;
  return t;
}
}  // namespace

// ---- checkButton

checkButton::checkButton(BoardContext& ctx, double x, double y, double width, double height)
    : plat::Widget(ctx.stage), ctx_(ctx) {
  setPosition(x, y);
  double s = std::min(width, height);
  checkOff = ctx.stage.newImage(*this, "res/check_off.png", 0.95 * s, 0.95 * s);
  checkOn = ctx.stage.newImage(*this, "res/check_on.png", s, s);
  checkOn->setName("checkOn");
  // checkOff stays visible underneath; only this upper picture fades.
  checkOn->setAlpha(0);
}

void checkButton::turnOn() {
  lit_ = true;
  auto& tr = ctx_.transitions();
  tr.cancel(fade_);
  // Taps count from the first moment of turnOn, while the fade still starts at 0.
  checkOn->setHitTestable(true);
  fade_ = tr.to(checkOn, fadeTween(1, 500, 0, plat::Easing::OutQuart));
  // turnOn is repeated for each further key, so a wiggle still waiting is replaced rather than
  // doubled.
  timers().cancel(wiggleTimer_);
  wiggleTimer_ = timers().after(300, [this] { wiggle(); });
}

// Six swings of 200 ms, 1200 ms in all; the second starts its steps at 200, 250 and 350 ms. A
// cancelled wiggle may leave the picture tilted, hence the reset to 0.
void checkButton::wiggle() {
  auto& tr = ctx_.transitions();
  for (auto id : wiggles_) tr.cancel(id);
  wiggles_.clear();
  checkOn->setRotation(0);
  for (int w = 0; w < 6; ++w) {
    struct Step {
      double angle;
      std::int64_t delay, time;
    };
    const Step steps[] = {{-10, 0, 50}, {10, 50, 100}, {0, 150, 50}};
    for (const auto& s : steps) {
      plat::Tween t;
      t.rotation = s.angle;
      t.delay = 200 * w + s.delay;
      t.time = s.time;
      wiggles_.push_back(tr.to(checkOn, t));
    }
  }
}

// lit_ falls at once, so taps are refused although the picture takes 700 ms to vanish. Clearing
// pressed_ also drops a press already begun.
void checkButton::turnOff() {
  lit_ = false;
  pressed_ = false;
  auto& tr = ctx_.transitions();
  tr.cancel(fade_);
  auto out = fadeTween(0, 500, 200, plat::Easing::OutQuart);
  // Until the end of the fade; a turnOn in between cancels it and this never runs.
  out.onComplete = [on = checkOn] { on->setHitTestable(false); };
  fade_ = tr.to(checkOn, out);
}

namespace {
// A press of img: a touch that began on it (while `enabled`) and ends on it.
plat::ListenerId addPressListener(plat::Image* img, bool& pressed, std::function<bool()> enabled,
                                  std::function<void(const plat::TouchEvent&)> fn) {
  // pressed is a member of the button, held by reference, so the listener must not outlive the
  // button.
  return img->addTouchListener([img, &pressed, enabled, fn](const plat::TouchEvent& e) {
    switch (e.phase) {
      case plat::TouchPhase::Began:
        pressed = enabled();
        return pressed;
      case plat::TouchPhase::Moved:
        return pressed;
      case plat::TouchPhase::Ended: {
        bool was = pressed;
        // Cleared before fn runs, so a callback that changes the button finds no press pending.
        pressed = false;
        // enabled is asked again because the button may have gone off during the press; a finger
        // lifted outside the picture gives no tap.
        if (was && enabled() && img->contentBounds().contains({e.x, e.y})) fn(e);
        return was;
      }
      case plat::TouchPhase::Cancelled:
        pressed = false;
        return true;
    }
    return false;
  });
}
}  // namespace

void checkButton::setTapListener(std::function<void()> fn) {
  // Removing the old listener first keeps one tap from calling two functions.
  removeTapListener();
  listener_ = addPressListener(
      checkOn, pressed_, [this] { return lit_; }, [fn](const plat::TouchEvent&) { fn(); });
}

void checkButton::removeTapListener() {
  if (listener_) checkOn->removeListener(listener_);
  // 0 stands for no listener, which makes a second removal harmless.
  listener_ = 0;
}

// ---- hintButton

hintButton::hintButton(BoardContext& ctx, double x, double y, double width, double height)
    : plat::Widget(ctx.stage), ctx_(ctx) {
  setPosition(x, y);
  double s = std::min(width, height);
  offLamp = ctx.stage.newImage(*this, "res/off_lamp.png", s, s);
  onLamp = ctx.stage.newImage(*this, "res/on_lamp.png", s, s);
  onLamp->setName("onLamp");
  onLamp->setAlpha(0);
  lights = ctx.stage.newImage(*this, "res/light_of_lamp.png", 2 * s, 2 * s);
  lights->setAlpha(0);
}

// Stops the fades of lamp and lights; their rotation, kept in lightAnim, goes on.
void hintButton::cancelFades() {
  for (auto id : fades_) ctx_.transitions().cancel(id);
  fades_.clear();
}

// The lamp fades in first and the lights follow 200 ms later. After 1 s the lights make one full
// turn in 10 s; delta makes the 360 degrees count from the current angle, so the turn also works
// when they already stand rotated.
void hintButton::turnOn() {
  isOn = true;
  cancelFades();
  auto& tr = ctx_.transitions();
  fades_.push_back(tr.to(onLamp, fadeTween(1, 500, 0, plat::Easing::OutQuart)));
  fades_.push_back(tr.to(lights, fadeTween(1, 400, 200, plat::Easing::OutQuart)));
  tr.cancel(lightAnim);
  plat::Tween turn;
  turn.rotation = 360;
  turn.delta = true;
  turn.time = 10000;
  turn.delay = 1000;
  lightAnim = tr.to(lights, turn);
}

// The reverse order: the lights fade from 0 to 400 ms, the lamp from 200 to 700 ms.
void hintButton::turnOff() {
  isOn = false;
  cancelFades();
  auto& tr = ctx_.transitions();
  fades_.push_back(tr.to(onLamp, fadeTween(0, 500, 200, plat::Easing::OutQuart)));
  fades_.push_back(tr.to(lights, fadeTween(0, 400, 0, plat::Easing::OutQuart)));
  tr.cancel(lightAnim);
  lightAnim = 0;
}

// isOn is kept, so show() can bring back the state the lamp was in.
void hintButton::hide() {
  cancelFades();
  offLamp->setAlpha(0);
  onLamp->setAlpha(0);
  lights->setAlpha(0);
}

void hintButton::show() {
  cancelFades();
  offLamp->setAlpha(isOn ? 0 : 1);
  onLamp->setAlpha(isOn ? 1 : 0);
  lights->setAlpha(isOn ? 1 : 0);
}

// Starts a fresh turn at once, without the delay turnOn gives it and without touching the fades.
void hintButton::animationLight() {
  auto& tr = ctx_.transitions();
  tr.cancel(lightAnim);
  plat::Tween turn;
  turn.rotation = 360;
  turn.delta = true;
  turn.time = 10000;
  lightAnim = tr.to(lights, turn);
}

void hintButton::setTapListener(std::function<void(const plat::TouchEvent&)> fn) {
  removeTapListener();
  // Taps depend on the lamp being visible, so hide() turns them off as well.
  listener_ = addPressListener(
      onLamp, pressed_, [this] { return onLamp->alpha() > 0 && onLamp->isVisible(); }, std::move(fn));
}

void hintButton::removeTapListener() {
  if (listener_) onLamp->removeListener(listener_);
  listener_ = 0;
}

// ---- SylsHolder

SylsHolder::SylsHolder(BoardContext& ctx, plat::Group& kbGroup, double x, double y, double width, double height,
                       double keyWidth_, double keyHeight_)
    : keyWidth(keyWidth_), keyHeight(keyHeight_), ctx_(ctx), height_(height) {
  disp = kbGroup.add<plat::Group>();
  disp->setName("holder");
  disp->setPosition(x, y);
  bg = disp->add<plat::Rect>(width, height);
  bg->setFillColor(toColor(Theme::colorHolder));
  double cs = checkSize(height);
  double cx = checkX(width, height);
  check = disp->add<checkButton>(ctx, cx, 0, cs, cs);
  // Placed at -cx, mirroring the check button.
  hintsButton = disp->add<hintButton>(ctx, -cx, 0, 0.8 * height, 0.8 * height);
}

double SylsHolder::maxKeyWidth(double width, double height) {
  // Four keys centred in the band, their outer edges kGap inside the button's edge.
  double clear = width / 2 - checkSize(height) - 10 - kGap;
  // Four keys and three gaps must fill the clear width on both sides of the centre: 4 * key + 3 *
  // kGap = 2 * clear.
  return (2 * clear - 3 * kGap) / 4;
}

// i counts from 1, and the result depends on how many keys are held.
double SylsHolder::slotX(std::size_t i) const { return layout::holderSlotX(tiles.size(), i, keyWidth, kGap); }

// The key is stored before the slots are computed, since they depend on the count. Its status is
// left to the caller.
void SylsHolder::addTile(const std::shared_ptr<SylTile>& key) {
  tiles.push_back(key);
  updateLocations();
  if (tiles.size() > 1 && !demoMode) check->turnOn();
}

void SylsHolder::removeTile(const std::shared_ptr<SylTile>& key) {
  // Stops the slide into the slot, which would otherwise pull the key away from the place the
  // caller gives it next.
  key->cancelTransitions();
  auto it = std::find(tiles.begin(), tiles.end(), key);
  if (it == tiles.end()) return;
  tiles.erase(it);
  updateLocations();
  // Going from two keys to one puts the button out; at zero it is already off.
  if (tiles.size() == 1) check->turnOff();
}

// Keys are children of the keyboard's group, so the band's y is taken in that group's coordinates.
void SylsHolder::updateLocations() {
  for (std::size_t i = 1; i <= tiles.size(); ++i)
    tiles[i - 1]->moveTo(slotX(i), disp->y(), 360, plat::Easing::OutQuart);
}

// Only forgets the keys; the caller must have removed them from the board.
void SylsHolder::removeCurrentTiles() {
  tiles.clear();
  check->turnOff();
}

// Sends the keys home at once, without a slide. Only moves are cancelled, so a fade-in still
// running is finished.
void SylsHolder::dropCurrentTiles(bool turnOffCheck) {
  for (auto& key : tiles) {
    key->status = "inkb";
    key->cancelMoves();
    key->setX(key->origX);
    key->setY(key->origY);
  }
  tiles.clear();
  if (turnOffCheck) check->turnOff();
}

void SylsHolder::showWrong() {
  // Each key shakes around its slot, not its current place, because it may still be sliding there.
  for (std::size_t i = 1; i <= tiles.size(); ++i) tiles[i - 1]->shake(slotX(i), disp->y());
}

}  // namespace core
