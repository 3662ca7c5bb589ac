/*
 * Every call is written to the console and the call list before anything else happens, and the
 * script then decides its outcome. Loads, shows, banners and videos report through timers_, so
 * their results come on a later turn of the loop, while availability questions are answered at
 * once. A load and the show that follows it meet in loaded_, and the fullscreen events go to the
 * one listener slot that initFullscreen and init share.
 */
#include "comm/ads/ad_sdk_standin.hpp"

namespace comm {

AdSdkStandIn::AdSdkStandIn(std::string provider, plat::Loop& loop, plat::Console& console, std::string eventStyle)
    : provider_(std::move(provider)), loop_(loop), console_(console), eventStyle_(std::move(eventStyle)) {}

std::vector<AdSdkStandIn::Call> AdSdkStandIn::callsOf(const std::string& op) const {
  std::vector<Call> out;
  for (const auto& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

// Takes args by value and moves it into the list after printing, so callers must read what they
// need from args before calling this.
void AdSdkStandIn::record(const std::string& op, Json args) {
  console_.print("[ad sdk]", provider_, op, args);
  calls_.push_back({op, std::move(args)});
}

void AdSdkStandIn::emit(const std::string& type, const std::string& id) {
  if (!listener_) return;
  // Any style other than "ios" and "location" gets the plain form. With "location", emit("loaded",
  // "a") gives {"name": "loaded", "location": "a"}.
  Json event = eventStyle_ == "ios"        ? Json{{"name", type}, {"iterstitialUnitId", id}}
               : eventStyle_ == "location" ? Json{{"name", type}, {"location", id}}
                                           : Json{{"type", type}, {"provider", provider_}, {"placement", id}};
  listener_(event);
}

void AdSdkStandIn::initFullscreen(Json args, std::function<void(const Json&)> listener) {
  record("initFullscreen", std::move(args));
  listener_ = std::move(listener);
}

void AdSdkStandIn::loadFullscreen(Json args) {
  std::string id = args.empty() ? "" : plat::jget::asStr(args[0]).value_or("");
  record("loadFullscreen", std::move(args));
  // The delay is read now but fill and failIds only when the timer fires, so a script changed in
  // between decides the outcome.
  timers_.after(script.latencyMs, [this, id] {
    if (fills(id)) {
      loaded_.insert(id);
      emit("loaded", id);
    } else {
      emit("fail", id);
    }
  });
}

void AdSdkStandIn::showFullscreen(Json args) {
  std::string id = args.empty() ? "" : plat::jget::asStr(args[0]).value_or("");
  record("showFullscreen", std::move(args));
  timers_.after(0, [this, id] {
    // A show refused by showFails keeps the id in loaded_, so a later show can still succeed
    // without a new load.
    if (!loaded_.count(id) || script.showFails) {
      emit("fail", id);
      return;
    }
    // One load serves one show: a second show of the same id reports "fail" until it is loaded
    // again.
    loaded_.erase(id);
    emit("shown", id);
    if (presenter_) presenter_->showFullscreen(provider_, id, [] {});
  });
}

bool AdSdkStandIn::onBackPressed(Json args) {
  record("onBackPressed", std::move(args));
  return script.takesBack;
}

void AdSdkStandIn::showBanner(Json args, std::function<void(const Json&)> onResult) {
  std::string id = args.empty() ? "" : plat::jget::asStr(args[0]).value_or("");
  if (provider_ == "maddict" && args.size() > 1) id = plat::jget::asStr(args[1]).value_or("");
  std::string position = "bottom";
  for (const auto& a : args)
    if (a == "bottom" || a == "top") position = a.get<std::string>();
  record("showBanner", std::move(args));
  // The request carries the hide count of its start. Started at 3 and hidden once, it finds 4 and
  // stops; a request made after that hide carries 4 and goes on.
  timers_.after(script.latencyMs, [this, id, position, onResult, hides = bannerHides_] {
    // Hidden while on its way (its screen has gone): nothing shows and nothing is reported.
    if (hides != bannerHides_) return;
    bool ok = fills(id);
    if (ok && presenter_) presenter_->showBanner(provider_, id, position);
    // The "ios" style reports success and failure alike, the other styles report only a failure.
    if (eventStyle_ == "ios") {
      if (onResult) onResult(Json{{"name", "admobBannerRequest"}, {"bannerShown", ok}});
    } else if (!ok && onResult) {
      onResult(Json(provider_));
    }
  });
}

void AdSdkStandIn::hideBanner(Json args) {
  ++bannerHides_;
  record("hideBanner", std::move(args));
  if (presenter_) presenter_->hideBanner(provider_);
}

void AdSdkStandIn::pause(Json args) { record("pause", std::move(args)); }
void AdSdkStandIn::resume(Json args) { record("resume", std::move(args)); }

void AdSdkStandIn::configure(Json args, std::function<void()> onReward) {
  record("configure", std::move(args));
  // An empty callback here keeps the earlier reward, whereas start replaces it even with an empty
  // one.
  if (onReward) reward_ = std::move(onReward);
}

void AdSdkStandIn::start(Json args, std::function<void()> onReward) {
  record("start", std::move(args));
  reward_ = std::move(onReward);
}

bool AdSdkStandIn::isAvailable(Json args) {
  record("isAvailable", std::move(args));
  return script.videoAvailable;
}

bool AdSdkStandIn::canShow(Json args) {
  record("canShow", std::move(args));
  return script.videoAvailable;
}

void AdSdkStandIn::show(Json args, std::function<void()> onReward) {
  record("show", std::move(args));
  // The callback of this call wins over the stored reward, and the listener is the last resort.
  // The stored reward is copied, so a later start does not change what a running video pays.
  std::function<void()> pay = onReward ? std::move(onReward) : reward_;
  if (!pay && listener_) pay = [this] { listener_(Json{{"type", "adView"}, {"provider", provider_}}); };
  if (!script.videoAvailable) return;
  auto finish = [this, pay](bool finished) {
    // One reward per video watched to the end, always on a later turn of the loop.
    if (finished && pay) timers_.after(0, pay);
  };
  // When the presenter takes the video, it decides through finish whether the video ended. Without
  // one, or when it declines, script.videoFinishes decides after the latency.
  if (presenter_ && presenter_->showVideo(provider_, finish)) return;
  timers_.after(script.latencyMs, [finish, this] { finish(script.videoFinishes); });
}

void AdSdkStandIn::init(Json args, std::function<void(const Json&)> listener) {
  record("init", std::move(args));
  listener_ = std::move(listener);
}

bool AdSdkStandIn::isLoaded(Json args) {
  record("isLoaded", std::move(args));
  return script.videoAvailable;
}

}  // namespace comm
