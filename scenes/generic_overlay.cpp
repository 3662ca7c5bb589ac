/*
 * Shows a modal dialog with an optional title, message and up to three text buttons, and reports
 * the released button to the caller. showDialog packs the parameters into the overlay options;
 * create unpacks them, derives the sizes and builds the panel from back to front. Buttons, close
 * icon and back key all leave through closeSoon, whose closing_ flag lets only the first of them
 * act. The back key is taken over once the dialog is shown and given back after it is hidden.
 */
#include "core/board/board_context.hpp"
#include "scenes/generic_overlay.hpp"

#include <algorithm>
#include <any>
#include <memory>
#include <utility>

#include "core/model/look.hpp"
#include "scenes/overlay_backdrop.hpp"

namespace scenes {
namespace {

using plat::Color;
using plat::ScenePhase;

// Pixels from a panel edge or the panel's middle to an item's centre. The title bar, 135 high and
// centred 70 below the top, spans 2.5 to 137.5 and so fits the 140 that setParams adds for a
// title.
constexpr double kTitleBarHeight = 135, kTitleBarOffset = 70;
constexpr double kButtonHeight = 100, kButtonOffset = 55;
constexpr double kCloseOffsetX = 290, kCloseSize = 56;
constexpr double kShadowOffset = 20;
constexpr double kLabelPadding = 20;

}  // namespace

// Buttons carry 1 to 3, so 0 tells the caller that there was no target or no index on it.
int ButtonReleaseEvent::buttonIndex() const {
  if (!target) return 0;
  return static_cast<int>(plat::jget::integer(target->data, "buttonIndex").value_or(0));
}

std::string ButtonReleaseEvent::buttonName() const {
  if (!target) return {};
  return plat::jget::str(target->data, "buttonName").value_or("");
}

// Must run before anything is built, since button widths and positions come from these results. A
// title and a message give a height of 100 + 140 + 300 = 540; with no buttons the width is 0,
// which avoids a division by zero.
void generic_overlay::setParams(const DialogParams& params) {
  params_ = params;
  numOfButtons_ = (params.positiveText || params.positiveImage ? 1 : 0) +
                  (params.negativeText || params.negativeImage ? 1 : 0) + (params.neutralText ? 1 : 0);
  buttonWidth_ = numOfButtons_ > 0 ? (w - 50) / numOfButtons_ : 0;
  h_ = 100 + (params.title ? 140 : 0) + (params.messageBody ? 300 : 0);
  closeable_ = params.closeable.value_or(true);
}

// Measured from the panel's left edge: with two columns the centres lie at w/4 and 3w/4, which
// addButton shifts by w/2 to -w/4 and w/4 around the box's middle.
double generic_overlay::centerOfColumn(int c, int n) { return w / n * c + w / (2.0 * n); }

void generic_overlay::create(const plat::SceneEvent& ev) {
  // The pointer form of any_cast gives null instead of throwing when extra is empty or holds
  // another type; the dialog then opens with default parameters.
  const DialogParams* given = ev.params ? std::any_cast<DialogParams>(&ev.params->extra) : nullptr;
  setParams(given ? *given : DialogParams{});

  plat::Stage& st = stage();
  double cw = st.contentWidth(), ch = st.contentHeight();

  backdrop_ = addOverlayBackdrop(view(), cw, ch, "dialogBackdrop");

  auto* box = view().add<plat::Group>();
  box->setPosition(cw / 2, ch / 2);
  // Children are placed relative to the box's middle, so the top edge is negative: a height of 540
  // gives -270 and puts the title bar's centre at -200.
  double top = -h_ / 2;

  auto* shadow = box->add<plat::Rect>(w, h_, 10);
  shadow->setName("dialogShadow");
  shadow->setPosition(kShadowOffset, kShadowOffset);
  shadow->setFillColor({0, 0, 0, 0.3});

  auto* panel = box->add<plat::Rect>(w, h_, 10);
  panel->setName("dialogPanel");
  panel->setFillColor(core::toColor("#FF557c80"));

  if (params_.title) {
    auto* bar = box->add<plat::Rect>(w - 5, kTitleBarHeight, 10);
    bar->setName("dialogTitleBar");
    bar->setPosition(0, top + kTitleBarOffset);
    bar->setFillColor(core::toColor("#FF4b7479"));
    auto* title = box->add<plat::Text>(*params_.title, "Aljazeera", 60);
    title->setName("dialogTitle");
    title->setPosition(0, top + kTitleBarOffset);
  }

  if (params_.messageBody) {
    auto* body = box->add<plat::Text>(*params_.messageBody, "Aljazeera", 44, w - 20, plat::Align::Center);
    body->setName("dialogBody");
    body->setColor({1, 1, 1, 1});
  }

  if (params_.positiveText) addButton(*box, "positive", "dialogPositive", 1, *params_.positiveText);
  if (params_.negativeText) addButton(*box, "negative", "dialogNegative", 2, *params_.negativeText);
  if (params_.neutralText) addButton(*box, "neutral", "dialogNeutral", 3, *params_.neutralText);

  auto* close = st.newImage(*box, "res/close-icon.png", kCloseSize, kCloseSize);
  close->setName("dialogClose");
  close->setPosition(kCloseOffsetX, top + kTitleBarOffset);
  close->setAlpha(0);  // not hit-testable: no touch until it fades in
  close->addTouchListener([this](const plat::TouchEvent& e) {
    if (e.phase == plat::TouchPhase::Began) closeSoon();
    return true;
  });
  st.transitions().to(close, plat::Tween{.time = kCloseFadeMs, .delay = kCloseDelayMs, .alpha = 1.0});
}

void generic_overlay::addButton(plat::Group& box, const std::string& id, const std::string& name, int index,
                                const std::string& label) {
  plat::ButtonOptions o;
  o.id = id;
  o.width = buttonWidth_;
  o.height = kButtonHeight;
  o.cornerRadius = 10;
  o.fillDefault = core::toColor("#FF4b7479");
  o.fillOver = o.fillDefault;
  o.fillOver.a /= 3;
  o.label = label;
  o.fontSize = 50;
  o.labelDefault = {1, 1, 1, 1};
  o.labelOver = {1, 1, 1, 0.8};
  o.strokeDefault = {1, 1, 1, 0.3};
  o.strokeOver = {1, 1, 1, 0.1};
  o.strokeWidth = 2;
  auto* b = box.add<plat::Button>(stage(), std::move(o));
  b->setName(name);
  // A label too long for a narrow column shrinks to fit rather than spill onto its neighbour.
  if (plat::Text* t = b->labelText()) {
    double room = buttonWidth_ - kLabelPadding, natural = t->measuredWidth();
    // Both axes take the same factor, so the letters keep their shape: 180 of room for a label 240
    // wide gives 0.75.
    if (natural > room && natural > 0) t->setScale(room / natural, room / natural);
  }
  b->data["buttonIndex"] = index;
  b->data["buttonName"] = label;
  // Fixed columns from the left; a later button given without an earlier one keeps to the panel.
  int column = std::min(index - 1, numOfButtons_ - 1);
  b->setPosition(centerOfColumn(column, numOfButtons_) - w / 2, h_ / 2 - kButtonOffset);
  b->onPress = [this](plat::Button&, const plat::TouchEvent&) { sounds_.play(sounds_.tap); };
  b->onRelease = [this](plat::Button& btn, const plat::TouchEvent& e) {
    if (closing_) return;
    btn.setScale(0.95, 0.95);
    // Closing starts before the callback runs, so closing_ is already set and the other buttons
    // are disabled whatever the callback does. The callback does not wait for the dialog to go: it
    // is called at once, while hideOverlay is still on its timer.
    closeSoon();
    if (auto cb = params_.onComplete) cb(btn.id(), ButtonReleaseEvent{&btn, e});
  };
  buttons_.push_back(b);
}

// The flag is set before the timer starts, so repeated calls schedule hideOverlay only once.
void generic_overlay::closeSoon() {
  if (closing_) return;
  closing_ = true;
  // A second finger on another button gets no release, and no button a press.
  for (auto* b : buttons_) b->setEnabled(false);
  timers().after(kHideDelayMs, [this] { hideOverlay(); });
}

// The backdrop starts its fade in the Will phase; the back key is hooked after it. When closeable_
// is false the key is still swallowed but closes nothing.
void generic_overlay::show(const plat::SceneEvent& ev) {
  if (ev.phase == ScenePhase::Will) {
    fadeInOverlayBackdrop(stage(), *backdrop_, kBackdropDelayMs, kBackdropFadeMs);
    return;
  }
  setOverlayOnBack([this] {
    if (closeable_) closeSoon();
    return true;  // the screen below never sees the key while the dialog is up
  });
}

void generic_overlay::hide(const plat::SceneEvent& ev) {
  if (ev.phase != ScenePhase::Did) return;
  backdrop_->removeAllListeners();
  plat::BackHook& hook = manager().nav().overlayOnBack;
  // The hook is shared by all overlays, so it is cleared only while this instance owns it; another
  // overlay may have set its own by now.
  if (hook.owner == instance()) hook.clear();
}

// The factory keeps a reference to sounds, which must therefore outlive the manager's use of this
// scene.
void registerGenericOverlay(plat::SceneManager& manager, core::Sounds& sounds) {
  manager.registerScene(generic_overlay::kName, [&sounds] { return std::make_unique<generic_overlay>(sounds); });
}

bool showDialog(plat::SceneManager& manager, DialogParams params, plat::SceneInstance over) {
  plat::OverlayOptions o;
  o.isModal = true;
  o.over = over;
  // extra must hold exactly a DialogParams, the type that create asks for; anything else would
  // open an empty dialog.
  o.params.extra = std::move(params);
  return manager.showOverlay(generic_overlay::kName, std::move(o));
}

}  // namespace scenes
