/*
 * Draws adverts as groups in one layer of the stage and keeps a pointer to the current fullscreen
 * advert, banner and video, one of each at most. Showing a new one first takes away the old one of
 * its kind. A close removes the group and clears its pointer before it runs the stored callback,
 * so the callback finds the presenter ready for another advert. A chain of one-second timers
 * drives the video countdown.
 */
#include "comm/ads/ad_presenter_stage.hpp"

namespace comm {
namespace {
const plat::Color kBackdrop{0, 0, 0, 0.75};
const plat::Color kPanel{0.96, 0.96, 0.93, 1};
const plat::Color kInk{0.15, 0.2, 0.22, 1};
const plat::Color kAccent{0.86, 0.3, 0.28, 1};
}  // namespace

StageAdPresenter::StageAdPresenter(plat::Stage& stage) : stage_(stage), timers_(stage.loop()) {}

// The video goes first: with a video and a fullscreen advert both up, one press ends the video as
// unfinished and the next closes the advert.
bool StageAdPresenter::backPressed() {
  if (video_)
    closeVideo(false);
  else if (fullscreen_)
    closeFullscreen();
  else
    return false;
  return true;
}

StageAdPresenter::~StageAdPresenter() {
  if (layer_) layer_->removeSelf();
}

plat::Group* StageAdPresenter::layer() {
  // The layer is made on first use, and made again if something else has removed it from the
  // stage.
  if (!layer_ || layer_->removed()) {
    layer_ = std::make_shared<plat::Group>();
    layer_->setName("adLayer");
  }
  // Adverts lie above every screen.
  stage_.root().insert(layer_);
  return layer_.get();
}

plat::Group* StageAdPresenter::panel(const std::string& name, const std::string& title, const std::string& body) {
  double w = stage_.contentWidth(), h = stage_.contentHeight();
  auto* g = layer()->add<plat::Group>();
  g->setName(name);
  g->setBlocksInput(true);
  auto* back = g->add<plat::Rect>(w, h);
  back->setPosition(w / 2, h / 2);
  back->setFillColor(kBackdrop);
  back->setHitTestable(true);
  back->addTouchListener([](const plat::TouchEvent&) { return true; });
  auto* card = g->add<plat::Rect>(w * 0.8, h * 0.5, 30);
  card->setPosition(w / 2, h / 2);
  card->setFillColor(kPanel);
  auto* t = g->add<plat::Text>(title, "Aljazeera", 56, w * 0.7);
  t->setPosition(w / 2, h * 0.4);
  t->setColor(kInk);
  auto* b = g->add<plat::Text>(body, "AGOOGLE", 38, w * 0.7);
  // The countdown finds its text by this name: "adVideo" gives "adVideoBody".
  b->setName(name + "Body");
  b->setPosition(w / 2, h * 0.52);
  b->setColor(kInk);
  return g;
}

bool StageAdPresenter::showFullscreen(const std::string& provider, const std::string& id, std::function<void()> onClosed) {
  // Runs the previous advert's onClosed before the new callback takes its place.
  closeFullscreen();
  (void)id;
  onClosed_ = std::move(onClosed);
  fullscreen_ = panel("adFullscreen", "إعلان", "إعلان تجريبي من " + provider);
  double w = stage_.contentWidth(), h = stage_.contentHeight();
  auto* close = fullscreen_->add<plat::Circle>(40);
  close->setName("adClose");
  close->setPosition(w * 0.86, h * 0.27);
  close->setFillColor(kAccent);
  auto* x = fullscreen_->add<plat::Text>("✕", "AGOOGLE", 44);
  x->setPosition(w * 0.86, h * 0.27);
  close->addTapListener([this](const plat::TouchEvent&) {
    closeFullscreen();
    return true;
  });
  return true;
}

void StageAdPresenter::closeFullscreen() {
  if (!fullscreen_) return;
  // The listener may show the next advert; take the group away first.
  fullscreen_->removeSelf();
  fullscreen_ = nullptr;
  // The callback moves to a local first, so an advert shown from inside it can store its own
  // onClosed_ without overwriting the function that is running.
  if (auto done = std::move(onClosed_)) done();
}

void StageAdPresenter::showBanner(const std::string& provider, const std::string& id, const std::string& position) {
  (void)id;
  // Passing the stored provider makes the check in hideBanner match, so the old banner goes
  // whichever network drew it.
  hideBanner(bannerProvider_);
  bannerProvider_ = provider;
  double w = stage_.contentWidth(), h = stage_.contentHeight();
  banner_ = layer()->add<plat::Group>();
  banner_->setName("adBanner");
  // Shapes are placed by their centre: the strip is 100 high, so "top" covers 0 to 100 and any
  // other position covers the last 100 units.
  double y = position == "top" ? 50 : h - 50;
  auto* strip = banner_->add<plat::Rect>(w, 100);
  strip->setPosition(w / 2, y);
  strip->setFillColor({0.1, 0.12, 0.14, 0.95});
  auto* t = banner_->add<plat::Text>("شريط إعلاني من " + provider, "AGOOGLE", 34);
  t->setPosition(w / 2, y);
}

void StageAdPresenter::hideBanner(const std::string& provider) {
  // A network can take down only its own banner: while admob's is up, a hide from maddict changes
  // nothing.
  if (!banner_ || provider != bannerProvider_) return;
  banner_->removeSelf();
  banner_ = nullptr;
}

bool StageAdPresenter::showVideo(const std::string& provider, std::function<void(bool finished)> onDone) {
  closeVideo(false);
  onVideoDone_ = std::move(onDone);
  secondsLeft_ = kVideoSeconds;
  video_ = panel("adVideo", "فيديو من " + provider, std::to_string(secondsLeft_));
  // A lambda cannot call itself by name, so a static function sets up the next tick. From 5 the
  // text goes 4, 3, 2, 1, and the fifth tick closes the video as finished without showing 0.
  struct Ticker {
    static void step(StageAdPresenter* self) {
      self->timers_.after(1000, [self] {
        if (!self->video_) return;
        if (--self->secondsLeft_ <= 0) {
          self->closeVideo(true);
          return;
        }
        if (auto* body = dynamic_cast<plat::Text*>(self->video_->findByName("adVideoBody")))
          body->setText(std::to_string(self->secondsLeft_));
        step(self);
      });
    }
  };
  Ticker::step(this);
  return true;
}

void StageAdPresenter::closeVideo(bool finished) {
  if (!video_) return;
  // Drops the waiting tick, which would otherwise count down the next video as well.
  timers_.cancelAll();
  video_->removeSelf();
  video_ = nullptr;
  if (auto done = std::move(onVideoDone_)) done(finished);
}

}  // namespace comm
