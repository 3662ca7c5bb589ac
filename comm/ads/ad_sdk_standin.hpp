#pragma once
// Stand-ins for the outside ad SDKs. Each records every call with its arguments, answers later
// through the loop (one outcome per request, one reward per finished video), follows a script in
// tests and in the demonstration, and can hand what it shows to a presenter that draws it.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/base/console.hpp"
#include "platform/base/json.hpp"
#include "platform/base/loop.hpp"

namespace comm {

using plat::Json;

// What a person sees of the adverts in the window; the default shows nothing (headless).
class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  // Shows a fullscreen placeholder; onClosed runs once when the player closes it.
  virtual bool showFullscreen(const std::string& provider, const std::string& id, std::function<void()> onClosed) {
    (void)provider, (void)id, (void)onClosed;
    return false;
  }
  virtual void showBanner(const std::string& provider, const std::string& id, const std::string& position) {
    (void)provider, (void)id, (void)position;
  }
  virtual void hideBanner(const std::string& provider) { (void)provider; }
  // Plays a video panel; onDone(true) when it ran to the end.
  virtual bool showVideo(const std::string& provider, std::function<void(bool finished)> onDone) {
    (void)provider, (void)onDone;
    return false;
  }
};

// How a stand-in behaves.
struct AdScript {
  bool fill = true;                 // loads and banners succeed
  std::set<std::string> failIds;    // ids that fail even when fill is true
  std::int64_t latencyMs = 200;     // time until an outcome
  bool videoAvailable = true;
  bool videoFinishes = true;        // a shown video runs to the end and pays
  bool showFails = false;           // showing a loaded advert fails
  bool takesBack = false;           // onBackPressed: an advert was on screen and is hidden
};

class AdSdkStandIn {
 public:
  struct Call {
    std::string op;
    Json args;  // callbacks appear as "<function>"
  };

  // eventStyle "plain": fullscreen events carry type, provider and placement;
  // "ios": they carry name and iterstitialUnitId, as the iOS AdMob plug-in's do;
  // "location": name and location, as the iOS Chartboost plug-in's do.
  AdSdkStandIn(std::string provider, plat::Loop& loop, plat::Console& console, std::string eventStyle = "plain");

  AdScript script;
  void setPresenter(AdPresenter* presenter) { presenter_ = presenter; }
  const std::string& provider() const { return provider_; }
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> callsOf(const std::string& op) const;
  void clearCalls() { calls_.clear(); }

  // Fullscreen role.
  void initFullscreen(Json args, std::function<void(const Json&)> listener);
  void loadFullscreen(Json args);
  void showFullscreen(Json args);
  // Hides an advert on screen; true when there was one (script.takesBack).
  bool onBackPressed(Json args = Json::array());
  // Banner role. onFail gets the provider's name; on an "ios" stand-in the banner answer is an
  // event {"name": "admobBannerRequest", "bannerShown": bool} instead. hideBanner also ends the
  // requests still on their way: they show and report nothing.
  void showBanner(Json args, std::function<void(const Json&)> onResult);
  void hideBanner(Json args = Json::array());
  void pause(Json args = Json::array());
  void resume(Json args = Json::array());
  // Rewarded video role.
  void configure(Json args, std::function<void()> onReward = {});
  void start(Json args, std::function<void()> onReward);
  bool isAvailable(Json args = Json::array());
  bool canShow(Json args = Json::array());
  // Without a reward callback, a video watched to the end is reported to the listener of init
  // as {"type": "adView"}.
  void show(Json args, std::function<void()> onReward = {});
  // The engine's generic advert facility: init with a provider and an app id; events go to listener.
  void init(Json args, std::function<void(const Json&)> listener);
  bool isLoaded(Json args = Json::array());

 private:
  void record(const std::string& op, Json args);
  void emit(const std::string& type, const std::string& id);
  bool fills(const std::string& id) const { return script.fill && !script.failIds.count(id); }

  std::string provider_;
  plat::Loop& loop_;
  plat::Console& console_;
  std::string eventStyle_;
  AdPresenter* presenter_ = nullptr;
  std::vector<Call> calls_;
  std::function<void(const Json&)> listener_;
  std::function<void()> reward_;
  std::set<std::string> loaded_;
  int bannerHides_ = 0;
  plat::TimerScope timers_{loop_};
};

}  // namespace comm
