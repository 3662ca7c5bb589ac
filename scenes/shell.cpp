/*
 * Wires the game's start-up and routes platform events to the objects held in one shared
 * AppContext. The GameApp constructor prepares the context, subscribes to the system, key and
 * notification events, opens the first scene and then handles a notification found in the launch
 * arguments. From then on control arrives through those subscriptions: system events resume or
 * pause adverts and may show the entrance advert, the back key runs down a chain of takers, and
 * notifications go to the handler, which compares release numbers before prompting.
 */
#include "scenes/shell.hpp"

#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "scenes/scene_mm.hpp"
#include "scenes/screens.hpp"

namespace scenes {
namespace {

using plat::Json;
namespace jget = plat::jget;

constexpr const char* kSuspended = "appSuspended";
constexpr const char* kFullscreenRequested = "fullscreenAdRequested";
constexpr const char* kPermissionObtained = "notifications_permission_obtained";

// A whole text that reads as a decimal number (no blanks, nothing after it).
std::optional<double> textNumber(std::string_view s) {
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // "12b" parses as 12 but stops before the end, so it is refused; from_chars also accepts "inf"
  // and "nan", which the finite test removes.
  if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool isBackKey(const Json& e) {
  auto name = jget::str(e, "keyName");
  return name && (*name == "back" || *name == "escape" || *name == "\x1b");
}

}  // namespace

// Takes a null pointer so that a lookup's result can be passed straight in. The number 12 and the
// text "12" both give 12.
std::optional<double> readNumber(const Json* v) {
  if (!v) return std::nullopt;
  if (auto n = jget::asNumber(*v); n && std::isfinite(*n)) return n;
  if (auto s = jget::asStr(*v)) return textNumber(*s);
  return std::nullopt;
}

// On iOS 425, "425", 0 and "" give false, while a text that is no number, such as "abc", gives
// true. Elsewhere only a text counts, compared exactly with "il"; a number gives false.
bool notilFor(bool isiOS, const std::optional<Json>& country) {
  if (!country) return false;
  if (isiOS) {
    std::optional<double> n;
    if (auto s = jget::asStr(*country)) {
      if (s->empty()) return false;
      n = textNumber(*s);
    } else {
      n = jget::asNumber(*country);
    }
    return !n || (*n != 425 && *n != 0);
  }
  auto s = jget::asStr(*country);
  if (!s) return false;
  return !s->empty() && *s != "il";
}

// ---- notifications_handler

void notifications_handler::onNotification(const Json& event) {
  // Work on a copy: the event itself must keep its token for permissionObtained below.
  Json shown = event;
  if (shown.is_object()) shown.erase("token");  // the push token is never printed
  ctx_.console.print("notification: " + plat::dumpJson(shown));
  auto type = jget::str(event, "type").value_or("");
  if (type == "remote" || type == "local") {
    if (const Json* custom = jget::object(event, "custom"))
      handleMsg(*custom, jget::str(event, "applicationState").value_or(""));
  } else if (type == "remoteRegistration") {
    permissionObtained(jget::str(event, "token").value_or(""));
  }
}

void notifications_handler::handleMsg(const Json& payload, const std::string& /*applicationState*/) {
  auto type = jget::str(payload, "type").value_or("");
  if (type == "new release") updatePrompt(payload);
  // "local_clue_solution": the reminder has shown its text already.
}

void notifications_handler::requestUserPermission() {
  if (ctx_.device.isiOS && !ctx_.device.isSimulator) ctx_.notifications.registerForPush();
}

// The record made here is what lets obtainPermissionIfAlreadyGranted ask for registration again
// later.
void notifications_handler::permissionObtained(const std::string& token) {
  ctx_.parse.registerInstallation(token);
  ctx_.recorder.record(kPermissionObtained);
}

void notifications_handler::obtainPermissionIfAlreadyGranted() {
  if (ctx_.recorder.hasEverOccured(kPermissionObtained)) requestUserPermission();
}

// A version such as "2.1.3" is not one decimal number and gives none, so updatePrompt stops after
// its console line.
std::optional<double> notifications_handler::installedRelease() const {
  if (ctx_.device.isAndroid) return readNumber(ctx_.config.find("appVersionCode"));
  if (ctx_.device.isiOS) return textNumber(ctx_.native.appVersion());
  return 0;
}

void notifications_handler::updatePrompt(const Json& payload) {
  auto installed = installedRelease();
  auto latest = readNumber(jget::member(payload, "releaseNumber"));
  auto text = [](const std::optional<double>& n) {
    if (!n) return std::string("nil");
    // The bound keeps the cast within int64 range: 12.0 prints as "12", while 2.5 goes through
    // dumpJson.
    if (std::trunc(*n) == *n && std::fabs(*n) < 1e15) return std::to_string(static_cast<std::int64_t>(*n));
    return plat::dumpJson(Json(*n));
  };
  ctx_.console.print("notification update my release", text(installed), "latest release", text(latest));
  // Strictly older only: installed 12 with latest 12 stays quiet, latest 13 asks. A missing number
  // on either side also ends here.
  if (!installed || !latest || !(*installed < *latest)) return;
  std::string body = jget::str(payload, "dialogBody").value_or("يحوي تحسينات وإضافات. هل تريد التحدث الان ؟");
  // The callback captures the context, not this handler, so the context must still exist when a
  // button is pressed.
  AppContext* ctx = &ctx_;
  ctx_.native.showAlert("يتوفر تحديث للتطبيق", body, {"لاحقا", "نعم"}, [ctx](const plat::AlertEvent& e) {
    if (e.action == "clicked" && e.index == 2)
      ctx->native.openURL(ctx->settings.getString(core::app_settings::appPageLinkKey));
  });
}

// ---- GameApp

GameApp::GameApp(plat::Stage& stage, plat::Console& console, plat::Http& http, AppOptions options)
    : ctx_(std::make_unique<AppContext>(stage, console, http, std::move(options))), notes_(*ctx_) {
  AppContext& c = *ctx_;
  // What a killed run left half downloaded or half copied.
  plat::removeDownloadLeftovers(c.files());
  removeShareImageLeftovers(c.files());
  registerScreens(c);
  stage.sound().setAmbient(true);
  c.native.setStatusBarHidden(true);
  // Without a given seed the whole wall-clock second is used, so two starts within one second
  // share a seed.
  if (!c.options.seed) c.random.seed(static_cast<std::uint64_t>(c.loop().wallSecondsWhole()));
  c.clock.sync();
  c.ads.videos->start([this] { onReward(); });
  c.ads.fullscreen->init([&c] { c.console.print("Fullscreen Shown!"); });
  c.analytics.init(c.config.get("analyticsPropertyId"));
  appEvents_ = c.events().listen("system", [this](const Json& e) { onAppEvent(e); });
  keys_ = c.events().listen("key", [this](const Json& e) { onKey(e); });
  c.scenes.gotoScene(kFirstScene);
  // Subscribed before notifications.start(), so an event raised by starting already has its
  // listener.
  notificationEvents_ = c.events().listen("notification", [this](const Json& e) { notes_.onNotification(e); });
  c.notifications.start();
  notes_.requestUserPermission();
  if (const Json* launched = jget::object(c.native.launchArgs(), "notification")) notes_.onNotification(*launched);
  checkStuff();
}

// Members go in reverse order of declaration: the subscriptions, whose callbacks use this object,
// end before notes_ and the context it refers to.
GameApp::~GameApp() = default;

void GameApp::onReward() {
  ctx_->console.print("Add Some coins!");
  ctx_->coins.update(AppContext::kVideoReward);
}

void GameApp::checkStuff() {
  AppContext& c = *ctx_;
  c.settings.set(core::app_settings::notil, notilFor(c.device.isiOS, c.share.dostuff()));
}

void GameApp::onAppEvent(const Json& e) {
  AppContext& c = *ctx_;
  auto type = jget::str(e, "type").value_or("");
  if (type == "applicationExit") return;
  c.fabric.log("app event " + type);
  if (type == "applicationStart" || type == "applicationResume") {
    c.ads.videos->resume();
    c.ads.banners->resume();
    c.ads.fullscreen->resume();
    if (type == "applicationStart") c.conf.refresh();
    entranceGate();
    // The constructor has already asked for a sync; a resume asks again only while none has
    // succeeded.
    if (type == "applicationResume" && !c.clock.isSynced()) c.clock.sync();
    c.appsProfile.registerApp();
    c.appsProfile.fetchAppsList();
  } else if (type == "applicationSuspend") {
    // entranceGate reads this record on the next resume to tell a short absence from a long one.
    c.recorder.record(kSuspended);
    c.ads.banners->pause();
    c.ads.fullscreen->pause();
    c.ads.videos->pause();
  }
}

// With a highest solved level of 2 nothing shows; from 3 on, both a recent request and a recent
// suspension still hold the advert back.
void GameApp::entranceGate() {
  AppContext& c = *ctx_;
  if (c.settings.getInt(core::app_settings::maxSolvedLevelKey) < 3) return;
  if (c.recorder.hasOccurredRecently(kFullscreenRequested, 180)) return;
  if (c.recorder.hasOccurredRecently(kSuspended, 120)) return;
  // Recorded before show(), so the request counts towards the 180 window whatever comes of it.
  c.recorder.record(kFullscreenRequested);
  c.ads.fullscreen->show("enterance");
}

// The one back-key chain. Before it, what a phone does on its own: an open alert takes the key,
// and during a scene change the key is dropped.
void GameApp::onKey(const Json& e) {
  // An event without a phase compares unequal to "down" and is ignored too, so one press acts
  // once, not again on release.
  if (!isBackKey(e) || jget::str(e, "phase") != "down") return;
  AppContext& c = *ctx_;
  c.fabric.log("onKeyEvent back");
  if (c.native.handleBackKey()) return;
  if (c.scenes.isChanging()) return;
  // The presenter is asked only when the fullscreen advert has not taken the key.
  if (c.ads.fullscreen->onBackPressed() || c.presenter.backPressed()) {
    c.fabric.log("onBack fullscreenAds.onBackPressed");
    return;
  }
  plat::Navigation& nav = c.nav();
  if (nav.backDisabled) return;
  // An overlay handler that returns false lets the key pass on to onBack.
  if (nav.overlayOnBack && nav.overlayOnBack.call()) {
    c.fabric.log("onBack overlayOnBack");
    return;
  }
  if (nav.onBack) {
    c.fabric.log("onBack onBack");
    if (nav.onBack.call()) return;
    // A handler that declines is dropped, so the next press goes past it; one that returns true
    // stays set.
    nav.onBack.clear();
  }
  if (!nav.returnTo) {
    c.native.requestExit();
    return;
  }
  std::string to = *nav.returnTo;
  c.fabric.log("onBack gotoScene " + to);
  plat::SceneOptions o{plat::SceneEffect::SlideRight, 150, {}};
  if (nav.returnParams) o.params = std::move(*nav.returnParams);
  // Moving out leaves the optional engaged with a moved-from value, so it is reset lest a later
  // return pass that on.
  nav.returnParams.reset();
  c.scenes.gotoScene(to, std::move(o));
}

}  // namespace scenes
