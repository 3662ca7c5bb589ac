#pragma once
// What the ad stand-ins look like on the stage: a fullscreen placeholder with a close button (the
// back key closes it too, as a network's own advert screen would), a banner strip at the bottom of
// the content area, and a video panel that counts down and then pays.
#include "comm/ads/ad_sdk_standin.hpp"
#include "platform/base/event_bus.hpp"
#include "platform/display/stage.hpp"

namespace comm {

class StageAdPresenter : public AdPresenter {
 public:
  static constexpr int kVideoSeconds = 5;

  explicit StageAdPresenter(plat::Stage& stage);
  ~StageAdPresenter() override;

  bool showFullscreen(const std::string& provider, const std::string& id, std::function<void()> onClosed) override;
  void showBanner(const std::string& provider, const std::string& id, const std::string& position) override;
  void hideBanner(const std::string& provider) override;
  bool showVideo(const std::string& provider, std::function<void(bool finished)> onDone) override;

  // True while a fullscreen advert or a video covers the screen; the app's back key waits then.
  bool covering() const { return fullscreen_ != nullptr || video_ != nullptr; }
  // The back key while an advert covers the screen closes it (a video unfinished); the app's
  // back-key chain asks this first. False when nothing covers the screen.
  bool backPressed();
  void closeFullscreen();
  void closeVideo(bool finished);

 private:
  plat::Group* layer();
  plat::Group* panel(const std::string& name, const std::string& title, const std::string& body);

  plat::Stage& stage_;
  plat::TimerScope timers_;
  std::shared_ptr<plat::Group> layer_;
  plat::Group* fullscreen_ = nullptr;
  plat::Group* banner_ = nullptr;
  plat::Group* video_ = nullptr;
  std::string bannerProvider_;
  std::function<void()> onClosed_;
  std::function<void(bool)> onVideoDone_;
  int secondsLeft_ = 0;
};

}  // namespace comm
