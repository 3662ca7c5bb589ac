#pragma once
// The game over a probe screen, for the overlays that the play screens open: the probe stands in
// for a play screen (it saves itself as "Q.png" and opens the ask-friends overlay, as a play
// screen's askFriends does).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/calendar.hpp"
#include "scenes/overlay_gethints.hpp"
#include "support/game_fixture.hpp"

namespace testing_support {

class ProbePlay : public plat::Scene, public scenes::AskFriendsHost {
 public:
  explicit ProbePlay(int* asked) : asked_(asked) {}
  void askFriends() override {
    ++*asked_;
    if (auto p = stage().files().docPath("Q.png")) stage().saveScreen(*p);
    timers().after(100, [this] { manager().showOverlay("overlay_askfriends", {.isModal = true}); });
  }

 protected:
  void create(const plat::SceneEvent&) override {
    auto* bg = view().add<plat::Rect>(stage().contentWidth(), stage().contentHeight());
    bg->setAnchor(0, 0);
    bg->setFillColor({0.22, 0.4, 0.42, 1});
    auto* t = view().add<plat::Text>("لعبة كلمات", "Aljazeera", 80);
    t->setPosition(stage().contentWidth() / 2, stage().contentHeight() / 3);
  }
  void hide(const plat::SceneEvent& ev) override {
    if (ev.phase == plat::ScenePhase::Did) manager().removeHidden();
  }

 private:
  int* asked_;
};

struct OverlayFixture : GameFixture {
  int askedFriends = 0;

  // An answer of the time source, so the network clock syncs at start.
  void syncClock() {
    auto config = plat::BuildConfig::load(options.configFile);
    ASSERT_TRUE(config);
    http.respond(config->get("timeSourceUrl"), 200, "ok", {{"Date", "Sun, 04 Jun 2017 10:00:00 GMT"}});
  }
  void iOS() { options.device.model = "iPhone9,1"; }
  void setLocal(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0) {
    plat::CivilTime t;
    t.year = y, t.month = m, t.day = d, t.hour = hh, t.minute = mm, t.second = ss;
    loop.setWallSeconds(plat::fromLocal(t));
  }
  // Starts the game and puts the probe screen on.
  void startOnProbe() {
    start();
    ctx().scenes.registerScene("probe", [this] { return std::make_unique<ProbePlay>(&askedFriends); });
    ctx().scenes.registerScene("other", [this] { return std::make_unique<ProbePlay>(&askedFriends); });
    toMenu();
    ctx().scenes.gotoScene("probe");
    driver.advance(600);
    // The entrance advert (asked for at start when the network answers) is closed first.
    driver.advance(2000);
    if (ctx().presenter.covering()) ctx().presenter.closeFullscreen();
    driver.settle();
  }
  void openOverlay(const std::string& name, plat::Json values = plat::Json::object(), bool zoom = false) {
    plat::OverlayOptions o;
    o.isModal = true;
    if (zoom) {
      o.effect = plat::SceneEffect::ZoomOutInFade;
      o.time = 400;
    }
    o.params.values = std::move(values);
    ASSERT_TRUE(ctx().scenes.showOverlay(name, std::move(o)));
  }
  std::string overlayName() {
    auto* o = ctx().scenes.currentOverlay();
    return o ? o->name() : std::string();
  }
  std::vector<plat::Json> shares() {
    std::vector<plat::Json> out;
    for (const auto& c : ctx().share.callsOf("share")) out.push_back(c.args);
    return out;
  }
  std::int64_t coins() { return ctx().coins.coins(); }
};

// One other app of the cross promotion, for the offers that name it.
inline const plat::Json kCrossApps = plat::Json::array({{{"codeName", "other_app"},
                                                      {"androidURL", "https://example.com/store/android/other"},
                                                      {"iosURL", "https://example.com/store/ios/other"},
                                                      {"shortTilte", "حروف"}}});

}  // namespace testing_support
