/*
 * Adapts further networks to the game's common advert calls. The chartboost wrapper turns SDK
 * events into one event shape for both platforms, and the vungle wrapper pays its reward when an
 * "adView" event arrives. zelkorCrossNetwork sends its adverts through chartboost, but only while
 * the promoted app's impression count is under a remotely set limit, and it reports a refusal
 * through chartboost's own listener.
 */
#include "comm/ads/extra_networks.hpp"

#include <charconv>
#include <cmath>

namespace comm {
namespace {
const char* kFn = "<function>";

// A number text as the limit; none for anything else.
std::optional<double> numberText(const std::string& s) {
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  // The whole text must be one finite number: "12" and "1e3" pass, while "12x", " 12", "inf" and
  // "1e999" do not.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}
}  // namespace

void chartboostNetwork::init(FullscreenListener listener) {
  // A second init keeps the first listener and drops the new one.
  if (initialized_) {
    env_.console.print("Already initialized", name());
    return;
  }
  initialized_ = true;
  fullscreenAdCB = std::move(listener);
  bool android = env_.isAndroid;
  sdk_.initFullscreen(Json::array({appId_, secret_, kFn}), [this, android](const Json& e) {
    if (!fullscreenAdCB) return;
    // Events outside Android use other keys and no provider is read from them, so the name is
    // filled in here.
    if (android)
      fullscreenAdCB({plat::jget::str(e, "type").value_or(""), plat::jget::str(e, "provider").value_or(""),
                      plat::jget::str(e, "placement").value_or("")});
    else
      fullscreenAdCB({plat::jget::str(e, "name").value_or(""), "chartboost",
                      plat::jget::str(e, "location").value_or("")});
  });
}

bool chartboostNetwork::onBackPressed() { return env_.isAndroid && sdk_.onBackPressed(); }

void chartboostNetwork::pauseFullscreen() {
  if (env_.isAndroid) sdk_.pause();
}
void chartboostNetwork::resumeFullscreen() {
  if (env_.isAndroid) sdk_.resume();
}

void vungleNetwork::start(std::function<void()> onReward) {
  onReward_ = std::move(onReward);
  facility_.init(Json::array({"vungle", ids_.vungle_appid, kFn}), [this](const Json& e) {
    // show passes no reward callback, so start must run first for a video to pay.
    if (plat::jget::str(e, "type") == "adView" && onReward_) onReward_();
  });
}

void vungleNetwork::show() {
  facility_.show(Json::array({"interstitial", {{"isBackButtonEnabled", false}}}));
}

zelkorCrossNetwork::zelkorCrossNetwork(AdEnv env, chartboostNetwork& chartboost, plat::Files& files)
    : impressions(files, env.console, "tomvel_cross"), env_(std::move(env)), chartboost_(chartboost) {}

std::string zelkorCrossNetwork::promotedKey() const {
  if (!env_.getVar) return {};
  return env_.getVar(env_.isAndroid ? "promoted_app_android" : "promoted_app_ios", "");
}

bool zelkorCrossNetwork::allowed() const {
  std::string key = promotedKey();
  if (key.empty() || !env_.getVar) return false;
  // A missing or unreadable limit refuses the advert. With a limit of "3", counts 0, 1 and 2 are
  // allowed and 3 is refused.
  auto limit = numberText(env_.getVar(env_.isAndroid ? "promoted_app_limit_android" : "promoted_app_limit_ios", ""));
  if (!limit) return false;
  auto count = plat::jget::asNumber(impressions.get(key, 0)).value_or(0);
  return count < *limit;
}

void zelkorCrossNetwork::refuse(const std::string& id) {
  FullscreenListener cb = chartboost_.fullscreenAdCB;
  if (!cb) return;
  // Posted so that the failure arrives after the load or show call has returned, and with a copy
  // of the listener so that the task does not need this object.
  env_.loop.post([cb, id] { cb({"fail", "chartboost", id}); });
}

void zelkorCrossNetwork::loadFullscreen(const std::string& id) {
  if (allowed())
    chartboost_.loadFullscreen(id);
  else
    refuse(id);
}

void zelkorCrossNetwork::showFullscreen(const std::string& id) {
  // Checked again here because the count may have reached the limit since the load.
  if (allowed())
    chartboost_.showFullscreen(id);
  else
    refuse(id);
}

void zelkorCrossNetwork::incImpression() {
  std::string key = promotedKey();
  if (key.empty()) return;
  // Neither load nor show counts an impression, so the caller must do it here. Counts are kept per
  // promoted app: a new key starts from 0 and stores 1.
  std::int64_t count = plat::jget::asInteger(impressions.get(key, 0)).value_or(0);
  impressions.set(key, count + 1);
}

}  // namespace comm
