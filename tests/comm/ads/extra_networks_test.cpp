#include "comm/ads/extra_networks.hpp"

#include <gtest/gtest.h>

#include <map>

#include "support/temp_dir.hpp"

using namespace comm;
using plat::Json;

namespace {
struct Extra : ::testing::Test {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Loop loop;
  plat::Console console{false};
  std::map<std::string, std::string> vars;
  // The lookup reads vars when it is called, so a test may change vars after a network is built. A
  // name absent from the map gives the caller's default.
  AdEnv env(bool android) {
    return AdEnv{android, loop, console,
                 [this](const std::string& n, const std::string& d) { return vars.count(n) ? vars[n] : d; }};
  }
};
}  // namespace

TEST_F(Extra, ChartboostEventsBackKeyAndPausePerPlatform) {
  AdSdkStandIn androidSdk("chartboost", loop, console), iosSdk("chartboost", loop, console, "location");
  chartboostNetwork android(env(true), androidSdk, "app", "secret"), ios(env(false), iosSdk, "app", "secret");
  std::vector<FullscreenAdEvent> events;
  for (chartboostNetwork* n : {&android, &ios}) {
    n->init([&](const FullscreenAdEvent& e) { events.push_back(e); });
    // The first listener has to stay in place: this one fails the test as soon as an event reaches
    // it.
    n->init([](const FullscreenAdEvent&) { ADD_FAILURE() << "second listener"; });
    n->loadFullscreen("loc");
    n->pauseFullscreen();
    n->resumeFullscreen();
  }
  // Two networks with one load each give two events; a second listener or a doubled load would
  // change the count.
  loop.advance(1000);
  ASSERT_EQ(events.size(), 2u);
  for (const auto& e : events) {
    EXPECT_EQ(e.type, "loaded");
    EXPECT_EQ(e.provider, "chartboost");
    EXPECT_EQ(e.placement, "loc");
  }
  EXPECT_EQ(androidSdk.callsOf("initFullscreen").at(0).args, Json::array({"app", "secret", "<function>"}));
  EXPECT_TRUE(console.contains("Already initialized\tchartboost"));
  // pauseFullscreen was called on both networks, but only the Android one passes it on.
  EXPECT_EQ(androidSdk.callsOf("pause").size(), 1u);
  EXPECT_TRUE(iosSdk.callsOf("pause").empty());

  // Both SDKs would take the key, so the false from iOS comes from the network itself, and the
  // empty call list shows that its SDK was not asked.
  androidSdk.script.takesBack = iosSdk.script.takesBack = true;
  EXPECT_TRUE(android.onBackPressed());
  EXPECT_FALSE(ios.onBackPressed());
  EXPECT_TRUE(iosSdk.callsOf("onBackPressed").empty());
  androidSdk.script.takesBack = false;
  EXPECT_FALSE(android.onBackPressed());
}

TEST_F(Extra, VunglePaysOnAdViewOnly) {
  AdSdkStandIn facility("vungle", loop, console);
  config_networks_ids ids(plat::BuildConfig(Json{{"ads", {{"android", {{"vungle_appid", "v-app"}}}}}}), true);
  vungleNetwork v(env(true), facility, ids);
  int paid = 0;
  v.start([&] { ++paid; });
  EXPECT_EQ(facility.callsOf("init").at(0).args, Json::array({"vungle", "v-app", "<function>"}));
  EXPECT_TRUE(v.isAvailable());
  v.show();
  EXPECT_EQ(facility.callsOf("show").at(0).args, Json::parse(R"(["interstitial", {"isBackButtonEnabled": false}])"));
  loop.advance(1000);
  // The first video finishes and pays once; the second is scripted not to finish, so the count
  // stays at 1 after another second of loop time.
  EXPECT_EQ(paid, 1);
  facility.script.videoFinishes = false;
  v.show();
  loop.advance(1000);
  EXPECT_EQ(paid, 1);
  facility.script.videoAvailable = false;
  EXPECT_FALSE(v.isAvailable());
}

TEST_F(Extra, CrossNetworkGoesToChartboostBelowTheLimit) {
  AdSdkStandIn sdk("chartboost", loop, console);
  chartboostNetwork chartboost(env(true), sdk, "app", "secret");
  zelkorCrossNetwork cross(env(true), chartboost, files);
  EXPECT_EQ(cross.name(), "rossNetwork");
  std::vector<FullscreenAdEvent> events;
  cross.init([&](const FullscreenAdEvent& e) { events.push_back(e); });

  // A load goes to chartboost only with a promoted app, a numeric limit and fewer impressions than
  // that limit: with limit 2, one impression passes and two do not. Either way one event arrives,
  // and it names chartboost even for a refusal.
  struct Case {
    std::map<std::string, std::string> vars;
    int impressions;
    bool toChartboost;
  } cases[] = {
      {{}, 0, false},                                                                   // no promoted app
      {{{"promoted_app_android", "app1"}}, 0, false},                                   // no limit
      {{{"promoted_app_android", "app1"}, {"promoted_app_limit_android", "many"}}, 0, false},
      {{{"promoted_app_android", "app1"}, {"promoted_app_limit_android", "2"}}, 1, true},
      {{{"promoted_app_android", "app1"}, {"promoted_app_limit_android", "2"}}, 2, false},  // limit reached
      {{{"promoted_app_ios", "app1"}, {"promoted_app_limit_ios", "5"}}, 0, false},          // the other platform
  };
  for (const auto& c : cases) {
    vars = c.vars;
    // The rows share one network object, so the count left by the row before is removed first;
    // without this the limit row would not start from zero.
    cross.impressions.set("app1", nullptr);
    for (int i = 0; i < c.impressions; ++i) cross.incImpression();
    sdk.clearCalls();
    events.clear();
    cross.loadFullscreen("site");
    EXPECT_TRUE(events.empty());  // never inside the call
    loop.advance(1000);
    EXPECT_EQ(sdk.callsOf("loadFullscreen").size(), c.toChartboost ? 1u : 0u) << c.impressions;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, c.toChartboost ? "loaded" : "fail");
    EXPECT_EQ(events[0].provider, "chartboost");
    EXPECT_EQ(events[0].placement, "site");
    // Only the limit row counts twice, and its total must be on disk under the app's own id.
    if (c.impressions == 2) {
      EXPECT_EQ(*plat::parseJson(*files.readDoc("tomvel_cross")), (Json{{"app1", 2}}));
    }
  }
}
