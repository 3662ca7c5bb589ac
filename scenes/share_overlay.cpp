/*
 * Builds the common frame of the share overlays and handles their closing. A derived overlay calls
 * setFrame, then buildFrame, then addNetworkButtons, as each step relies on the height or the
 * panel group stored by the one before. The close icon and the back key both end in closeSoon,
 * whose flag also silences the network buttons. The back-key hook is taken once the overlay is up
 * and given back after it is hidden.
 */
#include "core/board/board_context.hpp"
#include "scenes/share_overlay.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "core/model/look.hpp"
#include "scenes/overlay_backdrop.hpp"

namespace scenes {
namespace {

// Measured from the panel's centre: the icon spans 262 to 318, inside the panel's half width of
// 340.
constexpr double kCloseOffsetX = 290, kCloseSize = 56, kFitMargin = 20;
// The lowest tenth of the screen, which the play screens leave to the banner.
constexpr double kBannerBand = 0.1;

}  // namespace

// Without parameters the overlay is closeable. In this class the flag decides only whether the
// back key closes it.
void ShareOverlay::setFrame(const plat::SceneParams* params, double height) {
  h_ = height;
  closeable_ = params ? plat::jget::boolean(params->values, "closeable").value_or(true) : true;
}

std::optional<std::string> ShareOverlay::docImage(const std::string& name) const {
  if (!ctx_.files().docExists(name)) return std::nullopt;
  auto p = ctx_.files().docPath(name);
  return p ? std::optional<std::string>(p->string()) : std::nullopt;
}

plat::Group& ShareOverlay::buildFrame(const std::string& title, double titleSize) {
  plat::Stage& st = stage();
  const double cw = st.contentWidth(), ch = st.contentHeight(), top = -h_ / 2;

  backdrop_ = addOverlayBackdrop(view(), cw, ch, prefix_ + "Backdrop");

  box_ = view().add<plat::Group>();
  // The panel stays above the play screen's banner band. A screen too short for it (a tablet's
  // content area) gets it scaled to fit there, and raised just clear of the band.
  const double above = (1 - kBannerBand) * ch;
  const double fit = std::min(1.0, (above - kFitMargin) / h_);
  // With a height of 960 and a panel of 1000, the space above the band is 864, the scale 0.844 and
  // the centre 442, so the panel runs from 20 to 864. With a height of 1280 the scale is 1 and the
  // panel stays centred at 640.
  box_->setPosition(cw / 2, std::min(ch / 2, above - fit * h_ / 2));
  box_->setScale(fit, fit);

  auto* shadow = box_->add<plat::Rect>(w, h_, 10);
  shadow->setPosition(20, 20);
  shadow->setFillColor({0, 0, 0, 0.3});
  auto* panel = box_->add<plat::Rect>(w, h_, 10);
  panel->setName(prefix_ + "Panel");
  panel->setFillColor(core::toColor("#FF557c80"));
  // Takes every touch on the panel, so none passes through to what lies beneath.
  panel->addTouchListener([](const plat::TouchEvent&) { return true; });

  auto* bar = box_->add<plat::Rect>(w - 5, kTitleBarHeight, 10);
  bar->setName(prefix_ + "TitleBar");
  bar->setPosition(0, top + kTitleBarHeight / 2);
  bar->setFillColor(core::toColor("#FF4b7479"));
  auto* text = box_->add<plat::Text>(title, "Aljazeera", titleSize);
  text->setName(prefix_ + "Title");
  text->setPosition(0, top + kTitleBarHeight / 2);
  // Keep clear of the close icon on both sides.
  const double room = 2 * (kCloseOffsetX - kCloseSize / 2 - 10), natural = text->measuredWidth();
  // The room is 504 wide, so a title of 630 is scaled to 0.8.
  if (natural > room && natural > 0) text->setScale(room / natural, room / natural);

  auto* close = st.newImage(*box_, "res/close-icon.png", kCloseSize, kCloseSize);
  close->setName(prefix_ + "Close");
  close->setPosition(kCloseOffsetX, top + kTitleBarHeight / 2);
  close->setAlpha(0);  // not hit-testable: no touch until it fades in
  close->addTouchListener([this](const plat::TouchEvent& e) {
    if (e.phase == plat::TouchPhase::Began) closeSoon();
    return true;
  });
  st.transitions().to(close, plat::Tween{.time = kCloseFadeMs, .delay = kCloseDelayMs, .alpha = 1.0});
  return *box_;
}

void ShareOverlay::addNetworkButtons(const std::vector<std::string>& networks,
                                     std::function<void(const std::string&)> onShare) {
  static const std::map<std::string, std::pair<const char*, const char*>> kImages{
      {"facebook", {"res/social_fb.png", "res/social_fb_over.png"}},
      {"instagram", {"res/social_insta.png", "res/social_insta_over.png"}},
      {"twitter", {"res/social_tw.png", "res/social_tw_over.png"}},
      {"whatsapp", {"res/social_wa.png", "res/social_wa_over.png"}},
  };
  const int k = static_cast<int>(networks.size());
  // The side below is divided by k, so an empty list must leave here.
  if (k == 0) return;
  // Up to six buttons keep the full side of 100; seven shrink to about 88 to fit the panel's
  // width. Four make a row of 430 with centres at -165, -55, 55 and 165.
  const double side = std::min((w - kButtonGap * (k - 1)) / k, kButtonSide);
  const double rowWidth = side * k + kButtonGap * (k - 1);
  const double y = h_ / 2 - kButtonsAboveBottom;
  for (int i = 0; i < k; ++i) {
    const std::string& net = networks[static_cast<std::size_t>(i)];
    plat::ButtonOptions o;
    o.id = net;
    o.width = side;
    o.height = side;
    // A network without an entry still gets its button, but with no image files set.
    auto img = kImages.find(net);
    if (img != kImages.end()) {
      o.defaultFile = img->second.first;
      o.overFile = img->second.second;
    }
    auto* b = box_->add<plat::Button>(stage(), std::move(o));
    b->setName(prefix_ + "_" + net);
    b->setPosition(-rowWidth / 2 + side / 2 + i * (side + kButtonGap), y);
    // A network that is not installed shows (and presses) but does nothing.
    if (!ctx_.share.isServiceInstalled(net)) continue;
    // Copies the name and the callback, because the caller's list may be gone by the time of a
    // tap.
    b->onRelease = [this, net, onShare](plat::Button&, const plat::TouchEvent&) {
      if (closing_) return;
      onShare(net);
    };
  }
}

// The flag is set at once and the hide follows 50 ms later, so further taps or back keys in
// between start no second timer.
void ShareOverlay::closeSoon() {
  if (closing_) return;
  closing_ = true;
  timers().after(kHideDelayMs, [this] { hideOverlay(); });
}

void ShareOverlay::show(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Will) {
    // Needs the backdrop from buildFrame, which therefore has to run in create.
    fadeInOverlayBackdrop(stage(), *backdrop_, kBackdropDelayMs, kBackdropFadeMs);
    return;
  }
  setOverlayOnBack([this] {
    if (closeable_) closeSoon();
    return true;  // the screen below never sees the key while the overlay is up
  });
  ctx_.analytics.reportOnce(openedReport_);
}

void ShareOverlay::hide(const plat::SceneEvent& ev) {
  if (ev.phase != plat::ScenePhase::Did) return;
  plat::BackHook& hook = ctx_.nav().overlayOnBack;
  // Clears the hook only while this instance owns it; another overlay may have set its own by now.
  if (hook.owner == instance()) hook.clear();
}

}  // namespace scenes
