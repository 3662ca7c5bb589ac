// Where things stand on a phone, a tall phone and a tablet, read from the display objects' boxes
// and, where a picture draws something of its own (the header's stars, a title card's frame), from
// the picture's pixels.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/image_cache.hpp"
#include "platform/testing/fake_http.hpp"
#include "scenes/shell.hpp"
#include "support/game_fixture.hpp"
#include "support/screen_profiles.hpp"
#include "support/stage_rig.hpp"

namespace {

using core::app_settings;
using plat::Bounds;
using plat::Json;
using testing_support::ScreenProfile;

// The game at a profile's size, the clock synced and the entrance advert closed.
struct Game : testing_support::StageRig {
  plat::testing::FakeHttp http{loop, &files};
  std::unique_ptr<scenes::GameApp> app;

  Game(const ScreenProfile& s, Json settings, bool adverts = false) : StageRig(s.w, s.h) {
    http.respond(plat::BuildConfig::loadDefault().get("timeSourceUrl"), 200, "",
                 {{"Date", "Sun, 04 Jun 2017 10:00:00 GMT"}});
    settings[app_settings::firstTurnOn] = false;
    files.writeDoc("settings", plat::dumpJson(settings));
    scenes::AppOptions o = testing_support::optionsFor(s);
    if (!adverts) o.config = testing_support::withoutAdverts();
    app = std::make_unique<scenes::GameApp>(stage, console, http, o);
    driver.appEvent(plat::AppEvent::Start);
    driver.advance(4000);
    closeAdvert();
  }
  scenes::AppContext& ctx() { return app->context(); }
  void closeAdvert() {
    if (ctx().presenter.covering()) ctx().presenter.closeFullscreen();
    driver.settle();
  }
  // A screen, shown and settled (rows dropped in, titles grown).
  void open(const std::string& scene) {
    ASSERT_TRUE(ctx().scenes.gotoScene(scene));
    driver.advance(3500);
    closeAdvert();
  }
  Bounds box(const std::string& name) {
    plat::DisplayObject* o = driver.find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->contentBounds() : Bounds{};
  }
};

std::string str(const Bounds& b) {
  return "[" + std::to_string(b.xMin) + ", " + std::to_string(b.yMin) + " .. " + std::to_string(b.xMax) + ", " +
         std::to_string(b.yMax) + "]";
}

// On the tablet the panel is taller than the screen: scaled down, it and its buttons stay above
// the banner.
TEST(ScreenLayout, AskFriendsPanelAndButtonsStayAboveTheBanner) {
  for (const ScreenProfile& s : testing_support::kScreenProfiles) {
    SCOPED_TRACE(s.name);
    Game g(s, Json{{app_settings::maxSolvedLevelKey, 140}, {app_settings::coinsKey, 12}}, true);
    g.open("scene_puzzle");
    ASSERT_NE(g.driver.find("adBanner"), nullptr);
    const double bannerTop = g.box("adBanner").yMin;
    ASSERT_TRUE(g.driver.tap("addCoins"));
    g.driver.advance(1500);
    ASSERT_TRUE(g.driver.tap("getHints_shareQ"));
    g.driver.advance(1500);
    ASSERT_EQ(g.ctx().scenes.currentOverlay()->name(), "overlay_askfriends");
    for (const char* n : {"askFriendsPanel", "askFriends_facebook", "askFriends_instagram", "askFriends_twitter"}) {
      const Bounds b = g.box(n);
      EXPECT_GE(b.yMin, 0) << n << " " << str(b);
      EXPECT_LE(b.yMax, bannerTop) << n << " " << str(b);
      EXPECT_GE(b.xMin, 0) << n;
      EXPECT_LE(b.xMax, g.stage.contentWidth()) << n;
    }
  }
}

}  // namespace
