/*
 * Turns the common ad calls into the argument lists that each network's plug-in takes, branching
 * where Android and iOS differ. Answers come back through callbacks: fullscreen events go to the
 * listener given to init, banner failures carry the network's name so the caller can try another,
 * and a reward runs the function given to start. Unit and site ids are read once from the build
 * configuration, while the on/off switches are read again at each isEnabled call. Banner callbacks
 * capture the wrapper, so it must outlive them.
 */
#include "comm/ads/ad_networks.hpp"

#include "comm/base/datetime_utils.hpp"
#include "platform/base/calendar.hpp"

namespace comm {
namespace {
// Marks a callback's position in a JSON argument list, which cannot hold a function. Where there
// is a handler, it is passed beside the list.
const char* kFn = "<function>";
std::string pos(const std::optional<std::string>& position) { return position.value_or("bottom"); }

// A missing field becomes the empty text, so the listener is called even for an incomplete event.
FullscreenAdEvent eventFromPlain(const Json& e) {
  return {plat::jget::str(e, "type").value_or(""), plat::jget::str(e, "provider").value_or(""),
          plat::jget::str(e, "placement").value_or("")};
}
}  // namespace

GetVar remoteVars(const zelkorGlobalConf& conf) {
  return [&conf](const std::string& name, const std::string& def) {
    Json v = conf.getVar(name, def);
    return plat::jget::asStr(v).value_or("");
  };
}

config_networks_ids::config_networks_ids(const plat::BuildConfig& config, bool isAndroid) {
  const std::string p = isAndroid ? "ads.android." : "ads.ios.";
  // The platform's own key wins over the shared one: on Android, adfalcon is looked up as
  // "ads.android.adfalcon", then as "ads.adfalcon".
  auto get = [&](const char* field) { return config.get(p + field, config.get(std::string("ads.") + field)); };
  admob_entrance_unit = get("admob_entrance_unit");
  admob_unit_p1 = get("admob_unit_p1");
  admob_ingame_banner = get("admob_ingame_banner");
  // Read from the shared key alone, so a value under a platform prefix has no effect here.
  maddict_enterance_publisherId = config.get("ads.maddict_enterance_publisherId");
  maddict_enterance_siteId = get("maddict_enterance_siteId");
  maddict_p1_siteId = get("maddict_p1_siteId");
  maddict_banner_siteId = get("maddict_banner_siteId");
  adfalcon = get("adfalcon");
  adcolony_appid = get("adcolony_appid");
  adcolony_zoneid = get("adcolony_zoneid");
  unity_appid = get("unity_appid");
  vungle_appid = get("vungle_appid");
}

// The first listener stays for good: a second call prints a line and drops the new one.
void admobNetwork::init(FullscreenListener listener) {
  if (initialized_) {
    env_.console.print("Already initialized", name());
    return;
  }
  initialized_ = true;
  if (env_.isAndroid) {
    sdk_.initFullscreen(Json::array({false, kFn}), [listener](const Json& e) { listener(eventFromPlain(e)); });
  } else {
    // On iOS the event has other keys and no provider, so it is mapped here to the form the
    // Android branch delivers.
    sdk_.initFullscreen(Json::array({kFn}), [listener](const Json& e) {
      listener({plat::jget::str(e, "name").value_or(""), "admob",
                plat::jget::str(e, "iterstitialUnitId").value_or("")});
    });
  }
}

void admobNetwork::showBanner(const std::string& id, BannerFail onFail, std::optional<std::string> position) {
  if (env_.isAndroid) {
    // On Android any callback from this call counts as a failure, so the event is not looked at.
    sdk_.showBanner(Json::array({id, false, kFn, pos(position)}), [onFail, this](const Json&) {
      if (onFail) onFail(name());
    });
  } else {
    // The iOS callback also gets other events; a failure is just an admobBannerRequest with
    // bannerShown false. The position is not passed on in this branch.
    sdk_.showBanner(Json::array({id, kFn}), [onFail, this](const Json& e) {
      if (plat::jget::str(e, "name") == "admobBannerRequest" && plat::jget::boolean(e, "bannerShown") == false &&
          onFail)
        onFail(name());
    });
  }
}

void admobNetwork::pauseBanner() {
  if (env_.isAndroid) sdk_.pause();
}
void admobNetwork::resumeBanner() {
  if (env_.isAndroid) sdk_.resume();
}

void admobNetwork::loadFullscreen(const std::string& id) {
  sdk_.loadFullscreen(env_.isAndroid ? Json::array({id, false}) : Json::array({id}));
}

void maddict::init(FullscreenListener listener) {
  if (initialized_) {
    env_.console.print("Already initialized", name());
    return;
  }
  initialized_ = true;
  sdk_.initFullscreen(Json::array({ids_.maddict_enterance_publisherId, kFn, false}),
                      [listener](const Json& e) { listener(eventFromPlain(e)); });
}

void maddict::showBanner(const std::string& id, BannerFail onFail, std::optional<std::string> position) {
  // The publisher id comes before the site id, and the refresh time is passed with each request.
  sdk_.showBanner(Json::array({ids_.maddict_enterance_publisherId, id, false, kFn, ids_.maddict_banner_refreshTime,
                               pos(position)}),
                  [onFail, this](const Json&) {
                    if (onFail) onFail(name());
                  });
}

// Off when there is no getVar or no value. Just the exact text "true" turns it on; "1" or "True"
// does not.
bool maddict::isEnabled() { return env_.getVar && env_.getVar("maddict_enabled", "false") == "true"; }

void adfalconNetwork::showBanner(const std::string& id, BannerFail onFail, std::optional<std::string> position) {
  sdk_.showBanner(Json::array({id, false, kFn, pos(position)}), [onFail, this](const Json&) {
    if (onFail) onFail(name());
  });
}

bool adfalconNetwork::isEnabled() {
  if (!env_.getVar || env_.getVar("adfalcon_enabled", "false") != "true") return false;
  plat::CivilTime now = plat::toUtc(env_.loop.wallSeconds());
  // Hour and minute are joined without leading zeros: 9:05 UTC gives "9:5".
  std::string time = std::to_string(now.hour) + ":" + std::to_string(now.minute);
  return datetime_utils::isTimeInIntervalStr(time, env_.getVar("adfalcon_gmt_begin", "23:59"),
                                             env_.getVar("adfalcon_gmt_end", "23:00"));
}

void adcolonyNetwork::start(std::function<void()> onReward) {
  // Kept as a member because show() hands it to the plug-in again. On Android configure gets no
  // callback, so the reward can come through show() alone; start must therefore run first.
  onReward_ = std::move(onReward);
  if (env_.isAndroid)
    sdk_.configure(Json::array({ids_.adcolony_appid, ids_.adcolony_zoneid}));
  else
    sdk_.configure(Json::array({ids_.adcolony_appid, ids_.adcolony_zoneid, kFn}), onReward_);
}

void adcolonyNetwork::pause() {
  if (env_.isAndroid) sdk_.pause();
}
void adcolonyNetwork::resume() {
  if (env_.isAndroid) sdk_.resume();
}

// The reward function is handed over here once; show() passes none, so a video shown without start
// has nothing to call.
void unityadsNetwork::start(std::function<void()> onReward) {
  sdk_.start(Json::array({ids_.unity_appid, kFn, false}), std::move(onReward));
}

void unityadsNetwork::resume() {
  if (env_.isAndroid) sdk_.resume();
}

}  // namespace comm
