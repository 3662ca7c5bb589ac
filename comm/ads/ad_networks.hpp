#pragma once
// One wrapper per ad network, each offering the operations of the roles it serves under common
// names and keeping every difference between the network's Android and iOS plug-ins inside.
#include <functional>
#include <optional>
#include <string>

#include "comm/ads/ad_sdk_standin.hpp"
#include "comm/base/global_conf.hpp"
#include "platform/base/build_config.hpp"

namespace comm {

struct FullscreenAdEvent {
  std::string type;       // "loaded", "fail", "shown"
  std::string provider;
  std::string placement;  // the unit or site id the event is about
};

using FullscreenListener = std::function<void(const FullscreenAdEvent&)>;
using BannerFail = std::function<void(const std::string& networkName)>;
using GetVar = std::function<std::string(const std::string& name, const std::string& def)>;

// getVar of the remote configuration as the wrappers read it. A cached value that is not a text
// (a JSON true, a number) reads as the empty text, so its switch is off and its window closed;
// def stands only for an absent value. conf must outlive the function.
GetVar remoteVars(const zelkorGlobalConf& conf);

// Account settings per platform, from the build configuration ("ads.android.*", "ads.ios.*").
struct config_networks_ids {
  config_networks_ids(const plat::BuildConfig& config, bool isAndroid);
  std::string admob_entrance_unit, admob_unit_p1, admob_ingame_banner;
  std::string maddict_enterance_publisherId, maddict_enterance_siteId, maddict_p1_siteId, maddict_banner_siteId;
  int maddict_banner_refreshTime = 30;
  std::string adfalcon, adcolony_appid, adcolony_zoneid, unity_appid, vungle_appid;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual std::string name() const = 0;
  // Fullscreen role.
  virtual void init(FullscreenListener listener) { (void)listener; }
  virtual void loadFullscreen(const std::string& id) { (void)id; }
  virtual void showFullscreen(const std::string& id) { (void)id; }
  virtual void pauseFullscreen() {}
  virtual void resumeFullscreen() {}
  virtual bool onBackPressed() { return false; }
  // Banner role.
  virtual void showBanner(const std::string& id, BannerFail onFail, std::optional<std::string> position) {
    (void)id, (void)onFail, (void)position;
  }
  virtual void hideBanner() {}
  virtual void pauseBanner() {}
  virtual void resumeBanner() {}
  virtual bool isEnabled() { return true; }
  // Rewarded video role.
  virtual void start(std::function<void()> onReward) { (void)onReward; }
  virtual bool isAvailable() { return false; }
  virtual void show() {}
  virtual void pause() {}
  virtual void resume() {}
  virtual void stop() {}
};

// What every wrapper is built with.
struct AdEnv {
  bool isAndroid = true;
  plat::Loop& loop;
  plat::Console& console;
  GetVar getVar;
};

class admobNetwork : public AdNetwork {
 public:
  admobNetwork(AdEnv env, AdSdkStandIn& sdk) : env_(std::move(env)), sdk_(sdk) {}
  std::string name() const override { return "Comm_AdMob"; }
  void init(FullscreenListener listener) override;
  void showBanner(const std::string& id, BannerFail onFail, std::optional<std::string> position) override;
  void hideBanner() override { sdk_.hideBanner(); }
  void pauseBanner() override;
  void resumeBanner() override;
  void loadFullscreen(const std::string& id) override;
  void showFullscreen(const std::string& id) override { sdk_.showFullscreen(Json::array({id})); }

 private:
  AdEnv env_;
  AdSdkStandIn& sdk_;
  bool initialized_ = false;
};

class maddict : public AdNetwork {
 public:
  maddict(AdEnv env, AdSdkStandIn& sdk, const config_networks_ids& ids) : env_(std::move(env)), sdk_(sdk), ids_(ids) {}
  std::string name() const override { return "MaddictNetwork"; }
  void init(FullscreenListener listener) override;
  void showBanner(const std::string& id, BannerFail onFail, std::optional<std::string> position) override;
  void hideBanner() override { sdk_.hideBanner(); }
  void pauseBanner() override { sdk_.pause(); }
  void resumeBanner() override { sdk_.resume(); }
  void loadFullscreen(const std::string& id) override { sdk_.loadFullscreen(Json::array({id})); }
  void showFullscreen(const std::string& id) override { sdk_.showFullscreen(Json::array({id})); }
  bool isEnabled() override;

 private:
  AdEnv env_;
  AdSdkStandIn& sdk_;
  const config_networks_ids& ids_;
  bool initialized_ = false;
};

class adfalconNetwork : public AdNetwork {
 public:
  adfalconNetwork(AdEnv env, AdSdkStandIn& sdk) : env_(std::move(env)), sdk_(sdk) {}
  std::string name() const override { return "AdFalcon"; }
  void showBanner(const std::string& id, BannerFail onFail, std::optional<std::string> position) override;
  void hideBanner() override { sdk_.hideBanner(); }
  // Enabled by the remote switch, inside the remote daily window in UTC.
  bool isEnabled() override;

 private:
  AdEnv env_;
  AdSdkStandIn& sdk_;
};

class adcolonyNetwork : public AdNetwork {
 public:
  adcolonyNetwork(AdEnv env, AdSdkStandIn& sdk, const config_networks_ids& ids)
      : env_(std::move(env)), sdk_(sdk), ids_(ids) {}
  std::string name() const override { return "AdColony"; }
  void start(std::function<void()> onReward) override;
  bool isAvailable() override { return sdk_.isAvailable(); }
  void show() override { sdk_.show(Json::array({"<function>"}), onReward_); }
  void pause() override;
  void resume() override;

 private:
  AdEnv env_;
  AdSdkStandIn& sdk_;  // the maker's plug-in on Android, AdColony's on iOS
  const config_networks_ids& ids_;
  std::function<void()> onReward_;
};

class unityadsNetwork : public AdNetwork {
 public:
  unityadsNetwork(AdEnv env, AdSdkStandIn& sdk, const config_networks_ids& ids)
      : env_(std::move(env)), sdk_(sdk), ids_(ids) {}
  std::string name() const override { return "UnityAds"; }
  void start(std::function<void()> onReward) override;
  bool isAvailable() override { return env_.isAndroid ? sdk_.isAvailable() : sdk_.canShow(); }
  void show() override { sdk_.show(Json::array({"rewardedVideo"})); }
  void resume() override;

 private:
  AdEnv env_;
  AdSdkStandIn& sdk_;
  const config_networks_ids& ids_;
};

}  // namespace comm
