// Screenshots of the free-hints and share overlays and the referral screen on a phone, a tall
// phone and a tablet; every panel lies inside the content area. The pictures go to $SC_SHOTS_DIR
// when it is set (to look at them), else to a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "overlays_support.hpp"
#include "platform/testing/fake_http.hpp"
#include "scenes/shell.hpp"
#include "support/stage_rig.hpp"
#include "support/temp_dir.hpp"

namespace {

using core::app_settings;
using plat::Json;

// Boots the game at one screen size, puts a plain probe scene where a play screen would be, then
// opens each overlay over it, measures its panel and saves a picture. A single World lasts through
// all the steps of a run, so settings and advert scripts changed for one overlay still hold for
// the later ones. Each overlay is closed before the next opens, and the referral scene comes last
// because it replaces the probe.
struct Profile {
  const char* name;
  const char* model;
  int pw, ph;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes.
void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }

// The game on a stage of the profile's size.
struct World : testing_support::StageRig {
  plat::testing::FakeHttp http{loop, &files};
  // Declared after http, so it is destroyed first, while the http object it was given still
  // exists.
  std::unique_ptr<scenes::GameApp> app;
  int asked = 0;

  explicit World(const Profile& p) : StageRig(p.pw, p.ph) {
    auto config = plat::BuildConfig::load(SC_CONFIG_FILE);
    // The time answer, the settings and the share picture are all in place before GameApp is built
    // and started.
    http.respond(config->get("timeSourceUrl"), 200, "ok", {{"Date", "Sun, 04 Jun 2017 10:00:00 GMT"}});
    plat::Json settings{{app_settings::maxSolvedLevelKey, 3001}, {app_settings::notil, true}};
    files.writeDoc("settings", plat::dumpJson(settings));
    files.copyResToDoc("share/reache_40.png", "reache_40.png");
    scenes::AppOptions o;
    o.seed = 1;
    o.device.model = p.model;
    o.device.pixelWidth = p.pw;
    o.device.pixelHeight = p.ph;
    app = std::make_unique<scenes::GameApp>(stage, console, http, o);
    driver.appEvent(plat::AppEvent::Start);
    ctx().scenes.registerScene("probe", [this] { return std::make_unique<testing_support::ProbePlay>(&asked); });
    driver.advance(4000);
    ctx().scenes.gotoScene("probe");
    driver.advance(3000);
    // An entrance advert may be up by now and would cover the probe in every picture.
    if (ctx().presenter.covering()) ctx().presenter.closeFullscreen();
    driver.settle();
  }
  scenes::AppContext& ctx() { return app->context(); }
  void overlay(const std::string& name, Json values = Json::object()) {
    plat::OverlayOptions o;
    o.isModal = true;
    o.params.values = std::move(values);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(ctx().scenes.showOverlay(name, std::move(o)));
    driver.advance(3000);
  }
  void closeOverlay() {
    driver.back();
    driver.advance(200);
  }
  // The named panel lies inside the content area.
  void fits(const std::string& name) {
    auto* o = driver.find(name);
    ASSERT_NE(o, nullptr) << name;
    // Half a unit of slack absorbs rounding: an edge at -0.4 passes, one at -0.6 fails.
    plat::Bounds b = o->contentBounds();
    EXPECT_GE(b.xMin, -0.5) << name;
    EXPECT_LE(b.xMax, stage.contentWidth() + 0.5) << name;
    EXPECT_GE(b.yMin, -0.5) << name;
    EXPECT_LE(b.yMax, stage.contentHeight() + 0.5) << name;
  }
};

std::filesystem::path shotsDir() {
  if (const char* d = std::getenv("SC_SHOTS_DIR")) return d;
  // Static, so the folder is shared by the profiles and outlives each test that writes to it.
  static testing_support::TempDir tmp;
  return tmp.path();
}

class OverlayScreens : public ::testing::TestWithParam<Profile> {};

TEST_P(OverlayScreens, EachOverlayFitsAndIsDrawn) {
  const Profile& p = GetParam();
  World w(p);
  const std::filesystem::path dir = shotsDir();
  std::filesystem::create_directories(dir);
  auto shot = [&](const std::string& what) {
    // The profile name keeps runs apart, as in gethints_tall.png.
    EXPECT_TRUE(w.driver.screenshot(dir / (what + "_" + p.name + ".png"))) << what;
  };

  w.ctx().ads.adcolonySdk.script.videoAvailable = true;
  w.overlay("overlay_gethints");
  w.fits("getHintsPanel");
  shot("gethints");
  w.closeOverlay();

  // With no video from either network and a lower level, the reopened overlay is pictured in a
  // second state.
  w.ctx().ads.adcolonySdk.script.videoAvailable = false;
  w.ctx().ads.unitySdk.script.videoAvailable = false;
  w.ctx().settings.set(app_settings::maxSolvedLevelKey, 45);
  w.overlay("overlay_gethints");
  w.fits("getHintsPanel");
  shot("gethints_posts");
  w.closeOverlay();

  // Saved while no overlay is up, so the picture shows the bare probe, as when a play screen saves
  // itself before asking friends.
  if (auto q = w.files.docPath("Q.png")) w.stage.saveScreen(*q);
  w.overlay("overlay_askfriends");
  w.fits("askFriendsPanel");
  shot("askfriends");
  w.closeOverlay();

  w.overlay("overlay_finishedpack", Json{{"levelReached", 40}});
  w.fits("finishedPackPanel");
  shot("finishedpack");
  w.closeOverlay();

  w.ctx().scenes.gotoScene("scene_referal");
  w.driver.advance(1000);
  w.fits("referalField");
  ASSERT_TRUE(w.driver.tap("referalSms"));
  w.driver.advance(100);
  shot("referal");
  ASSERT_TRUE(w.driver.tap("referalField"));
  w.ctx().native.typeText("abcd");
  w.driver.advance(100);
  shot("referal_typing");
  w.ctx().native.typeText("2345");
  w.ctx().native.submit();
  w.driver.advance(300);
  shot("referal_alert");
}

// Height to width runs from 1.33 (tablet) through 1.78 (phone) to 2.22 (tall). The names become
// test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Profiles, OverlayScreens,
                         ::testing::Values(Profile{"phone", "Pixel 3", 1080, 1920},
                                           Profile{"tall", "Pixel 3", 1080, 2400},
                                           Profile{"tablet", "iPad6,11", 1536, 2048}),
                         [](const ::testing::TestParamInfo<Profile>& i) { return std::string(i.param.name); });

}  // namespace
