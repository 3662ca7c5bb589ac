#pragma once
// Wrappers that the game does not load: Chartboost (fullscreen), Vungle (rewarded video) and the
// house promotion network that promotes one app through Chartboost up to an impression limit.
#include <optional>
#include <string>

#include "comm/ads/ad_networks.hpp"
#include "comm/base/datasaver.hpp"

namespace comm {

class chartboostNetwork : public AdNetwork {
 public:
  // appId and secret stand for the account settings chartboostAppId and chartboostsecret.
  chartboostNetwork(AdEnv env, AdSdkStandIn& sdk, std::string appId, std::string secret)
      : env_(std::move(env)), sdk_(sdk), appId_(std::move(appId)), secret_(std::move(secret)) {}
  std::string name() const override { return "chartboost"; }
  void init(FullscreenListener listener) override;
  void loadFullscreen(const std::string& id) override { sdk_.loadFullscreen(Json::array({id})); }
  void showFullscreen(const std::string& id) override { sdk_.showFullscreen(Json::array({id})); }
  // On Android the plug-in hides its advert and says whether there was one.
  bool onBackPressed() override;
  void pauseFullscreen() override;
  void resumeFullscreen() override;

  FullscreenListener fullscreenAdCB;

 private:
  AdEnv env_;
  AdSdkStandIn& sdk_;
  std::string appId_, secret_;
  bool initialized_ = false;
};

// Rewarded videos through the engine's generic advert facility, provider "vungle".
class vungleNetwork : public AdNetwork {
 public:
  vungleNetwork(AdEnv env, AdSdkStandIn& facility, const config_networks_ids& ids)
      : env_(std::move(env)), facility_(facility), ids_(ids) {}
  std::string name() const override { return "Vungle"; }
  void start(std::function<void()> onReward) override;
  bool isAvailable() override { return facility_.isLoaded(Json::array({"interstitial"})); }
  void show() override;

 private:
  AdEnv env_;
  AdSdkStandIn& facility_;
  const config_networks_ids& ids_;
  std::function<void()> onReward_;
};

// Promotes the app named by "promoted_app_android" / "promoted_app_ios" through Chartboost while
// its impression count in store "tomvel_cross" is below "promoted_app_limit_android" / "_ios".
class zelkorCrossNetwork : public AdNetwork {
 public:
  zelkorCrossNetwork(AdEnv env, chartboostNetwork& chartboost, plat::Files& files);
  std::string name() const override { return "rossNetwork"; }
  void init(FullscreenListener listener) override { chartboost_.init(std::move(listener)); }
  void loadFullscreen(const std::string& id) override;
  void showFullscreen(const std::string& id) override;
  void incImpression();

  datasaver impressions;

 private:
  std::string promotedKey() const;
  bool allowed() const;
  // Chartboost's listener gets a "fail" for id, on a later turn of the loop.
  void refuse(const std::string& id);

  AdEnv env_;
  chartboostNetwork& chartboost_;
};

}  // namespace comm
