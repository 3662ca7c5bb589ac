#include "comm/ads/ad_services.hpp"

#include <algorithm>

namespace comm {

AdServices::AdServices(AdEnv env, const plat::BuildConfig& config, plat::Random& random,
                       std::function<void(const std::string&)> breadcrumb)
    : admobSdk("admob", env.loop, env.console, env.isAndroid ? "plain" : "ios"),
      maddictSdk("maddict", env.loop, env.console),
      adfalconSdk("adfalcon", env.loop, env.console),
      adcolonySdk(env.isAndroid ? "vorlind" : "adcolony", env.loop, env.console),
      unitySdk("unityads", env.loop, env.console),
      ids(config, env.isAndroid),
      admob(env, admobSdk),
      maddictNet(env, maddictSdk, ids),
      adfalcon(env, adfalconSdk),
      adcolony(env, adcolonySdk, ids),
      unityads(env, unitySdk, ids) {
  // How the stand-ins behave outside tests: "adStandIns" in the build configuration.
  if (const plat::Json* demo = config.find("adStandIns")) {
    for (AdSdkStandIn* sdk : {&admobSdk, &maddictSdk, &adfalconSdk, &adcolonySdk, &unitySdk}) {
      // A setting that yields no value leaves the script's default in place.
      if (auto fill = plat::jget::boolean(*demo, "fill")) sdk->script.fill = *fill;
      // A negative delay becomes 0.
      if (auto ms = plat::jget::integer(*demo, "latencyMs")) sdk->script.latencyMs = std::max<std::int64_t>(0, *ms);
      if (auto video = plat::jget::boolean(*demo, "videoAvailable")) sdk->script.videoAvailable = *video;
    }
  }
  // The lists are fixed now, from the remote switches cached by an earlier run.
  std::vector<bannerNetworks::Entry> bannerList;
  if (env.isAndroid) {
    if (maddictNet.isEnabled()) bannerList.push_back({&maddictNet, ids.maddict_banner_siteId});
    if (adfalcon.isEnabled()) bannerList.push_back({&adfalcon, ids.adfalcon});
  }
  // AdMob goes in unconditionally and last, so the list is never empty; off Android it is the only
  // entry.
  bannerList.push_back({&admob, ids.admob_ingame_banner});
  banners = std::make_unique<bannerNetworks>(std::move(bannerList), env.console);
  placements = std::make_unique<config_placements>(ids, env.isAndroid, &maddictNet, &admob);
  // Reads placements, so it must come after that pool is made.
  fullscreen = std::make_unique<fullscreenAds>(placements->fsPlacements, std::move(breadcrumb));
  videos = std::make_unique<videoNetworks>(std::vector<AdNetwork*>{&adcolony, &unityads}, env.console, random);
}

void AdServices::setPresenter(AdPresenter* presenter) {
  for (AdSdkStandIn* s : {&admobSdk, &maddictSdk, &adfalconSdk, &adcolonySdk, &unitySdk}) s->setPresenter(presenter);
}

}  // namespace comm
