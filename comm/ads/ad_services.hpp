#pragma once
// Builds the ad stand-ins, the wrappers and the three pools for one platform, in the order the
// game's start-up needs them.
#include <memory>

#include "comm/ads/ad_pools.hpp"

namespace comm {

class AdServices {
 public:
  AdServices(AdEnv env, const plat::BuildConfig& config, plat::Random& random,
             std::function<void(const std::string&)> breadcrumb);

  void setPresenter(AdPresenter* presenter);

  // The SDK stand-ins, for scripting in tests and the demonstration.
  AdSdkStandIn admobSdk, maddictSdk, adfalconSdk, adcolonySdk, unitySdk;
  config_networks_ids ids;
  admobNetwork admob;
  maddict maddictNet;
  adfalconNetwork adfalcon;
  adcolonyNetwork adcolony;
  unityadsNetwork unityads;
  std::unique_ptr<bannerNetworks> banners;
  std::unique_ptr<config_placements> placements;
  std::unique_ptr<fullscreenAds> fullscreen;
  std::unique_ptr<videoNetworks> videos;
};

}  // namespace comm
