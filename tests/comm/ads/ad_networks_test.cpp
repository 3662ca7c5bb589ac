#include "comm/ads/ad_services.hpp"

#include <gtest/gtest.h>

#include <map>

#include "platform/base/calendar.hpp"
#include "platform/testing/fake_http.hpp"
#include "support/temp_dir.hpp"

using namespace comm;
using plat::Json;

namespace {
// The publisher id sits beside the platform sections, not inside them. The ios section has no
// Maddict or AdFalcon ids, and its other ids differ from the android ones, so a value read from
// the wrong section shows up in the expected arguments.
plat::BuildConfig adConfig() {
  return plat::BuildConfig(Json{{"ads",
                                 {{"maddict_enterance_publisherId", "pub-1"},
                                  {"android",
                                   {{"admob_entrance_unit", "a-ent"}, {"admob_unit_p1", "a-p1"},
                                    {"admob_ingame_banner", "a-ban"}, {"maddict_enterance_siteId", "m-ent"},
                                    {"maddict_p1_siteId", "m-p1"}, {"maddict_banner_siteId", "m-ban"},
                                    {"adfalcon", "f-ban"}, {"adcolony_appid", "c-app"}, {"adcolony_zoneid", "c-zone"},
                                    {"unity_appid", "u-app"}}},
                                  {"ios",
                                   {{"admob_entrance_unit", "i-ent"}, {"admob_unit_p1", "i-p1"},
                                    {"admob_ingame_banner", "i-ban"}, {"adcolony_appid", "ic-app"},
                                    {"adcolony_zoneid", "ic-zone"}, {"unity_appid", "iu-app"}}}}}});
}

// Owns one platform's services with what they work on. services is the last member, so it is
// destroyed before the loop, console, config and random source it was given, and before vars and
// crumbs, which its callbacks reach through this.
struct Ads {
  explicit Ads(bool android, std::map<std::string, std::string> vars = {}, double utc = 1.5e9)
      : vars(std::move(vars)) {
    // The default 1.5e9 is 02:40 UTC, outside the minutes 23:01 to 23:58 in which AdFalcon's
    // default window is closed.
    loop.setWallSeconds(utc);
    services = std::make_unique<AdServices>(
        AdEnv{android, loop, console,
              [this](const std::string& n, const std::string& d) { return this->vars.count(n) ? this->vars[n] : d; }},
        config, random, [this](const std::string& b) { crumbs.push_back(b); });
  }
  plat::Loop loop;
  plat::Console console{false};
  plat::BuildConfig config = adConfig();
  plat::Random random{3};
  std::map<std::string, std::string> vars;
  std::vector<std::string> crumbs;
  std::unique_ptr<AdServices> services;
};

// Gives back the text "not called" when there is no n-th call, so a missing call fails the
// comparison with a readable value instead of reading past the end.
Json argsOf(const AdSdkStandIn& sdk, const std::string& op, std::size_t n = 0) {
  auto calls = sdk.callsOf(op);
  return n < calls.size() ? calls[n].args : Json("not called");
}
}  // namespace

TEST(AdWrappers, ArgumentsPassedToEachSdkPerPlatform) {
  Ads android(true), ios(false);
  // Both platforms get the same calls, so a difference in the table below comes from the wrappers
  // and the config. Leaving the position out gives "bottom" on Android, while the given "top" is
  // passed through.
  for (Ads* a : {&android, &ios}) {
    auto& s = *a->services;
    s.admob.init([](const FullscreenAdEvent&) {});
    s.admob.showBanner("ban", {}, std::nullopt);
    s.admob.loadFullscreen("unit");
    s.maddictNet.init([](const FullscreenAdEvent&) {});
    s.maddictNet.showBanner("site", {}, std::string("top"));
    s.adfalcon.showBanner("fal", {}, std::nullopt);
    s.adcolony.start([] {});
    s.unityads.start([] {});
    s.unityads.isAvailable();
    s.unityads.show();
  }
  // A callback is recorded as this text, which lets whole argument lists be compared, including
  // the place where the callback goes.
  const char* fn = "<function>";
  struct Case {
    AdSdkStandIn* sdk;
    const char* op;
    Json args;
  } cases[] = {
      {&android.services->admobSdk, "initFullscreen", Json::array({false, fn})},
      {&ios.services->admobSdk, "initFullscreen", Json::array({fn})},
      {&android.services->admobSdk, "showBanner", Json::array({"ban", false, fn, "bottom"})},
      {&ios.services->admobSdk, "showBanner", Json::array({"ban", fn})},
      {&android.services->admobSdk, "loadFullscreen", Json::array({"unit", false})},
      {&ios.services->admobSdk, "loadFullscreen", Json::array({"unit"})},
      {&android.services->maddictSdk, "initFullscreen", Json::array({"pub-1", fn, false})},
      {&android.services->maddictSdk, "showBanner", Json::array({"pub-1", "site", false, fn, 30, "top"})},
      {&android.services->adfalconSdk, "showBanner", Json::array({"fal", false, fn, "bottom"})},
      {&android.services->adcolonySdk, "configure", Json::array({"c-app", "c-zone"})},
      {&ios.services->adcolonySdk, "configure", Json::array({"ic-app", "ic-zone", fn})},
      {&android.services->unitySdk, "start", Json::array({"u-app", fn, false})},
      {&ios.services->unitySdk, "start", Json::array({"iu-app", fn, false})},
      {&android.services->unitySdk, "isAvailable", Json::array()},
      {&ios.services->unitySdk, "canShow", Json::array()},
      {&ios.services->unitySdk, "show", Json::array({"rewardedVideo"})},
  };
  for (const auto& c : cases) EXPECT_EQ(argsOf(*c.sdk, c.op), c.args) << c.sdk->provider() << " " << c.op;
  EXPECT_EQ(android.services->adcolonySdk.provider(), "vorlind");
  // iOS banners and the AdMob banner on iOS have no pause.
  ios.services->admob.pauseBanner();
  EXPECT_TRUE(ios.services->admobSdk.callsOf("pause").empty());
}

TEST(AdWrappers, SecondInitKeepsTheFirstListener) {
  Ads a(true);
  int first = 0, second = 0;
  a.services->admob.init([&](const FullscreenAdEvent&) { ++first; });
  a.services->admob.init([&](const FullscreenAdEvent&) { ++second; });
  EXPECT_TRUE(a.console.contains("Already initialized\tComm_AdMob"));
  a.services->admob.loadFullscreen("x");
  a.loop.advance(1000);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(a.services->admobSdk.callsOf("initFullscreen").size(), 1u);
}

TEST(AdWrappers, IosAdMobEventsAndBannerAnswers) {
  Ads a(false);
  std::vector<FullscreenAdEvent> events;
  a.services->admob.init([&](const FullscreenAdEvent& e) { events.push_back(e); });
  a.services->admob.loadFullscreen("i-p1");
  a.loop.advance(1000);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "loaded");
  EXPECT_EQ(events[0].provider, "admob");
  EXPECT_EQ(events[0].placement, "i-p1");

  std::vector<std::string> fails;
  a.services->admob.showBanner("ok", [&](const std::string& n) { fails.push_back(n); }, std::nullopt);
  a.loop.advance(1000);
  EXPECT_TRUE(fails.empty());  // bannerShown true: nothing
  // The first banner was answered before fill is turned off, so fails ends up with one name, the
  // wrapper's, and not the unit id "bad".
  a.services->admobSdk.script.fill = false;
  a.services->admob.showBanner("bad", [&](const std::string& n) { fails.push_back(n); }, std::nullopt);
  a.loop.advance(1000);
  EXPECT_EQ(fails, std::vector<std::string>{"Comm_AdMob"});
}

TEST(AdWrappers, RemoteSwitchesAndTheAdFalconWindow) {
  // Switches count only as the exact text "true", so "TRUE" and "yes" leave a network off. With
  // begin 09:00 and end 23:00, 23:30 is out and 22:59 is in; a begin that is not a time, "nine",
  // turns AdFalcon off even at noon.
  struct Case {
    std::map<std::string, std::string> vars;
    int hour, minute;
    bool maddict, adfalcon;
  } cases[] = {
      {{}, 12, 0, false, false},
      {{{"maddict_enabled", "true"}, {"adfalcon_enabled", "true"}}, 12, 0, true, true},
      {{{"maddict_enabled", "TRUE"}, {"adfalcon_enabled", "yes"}}, 12, 0, false, false},
      {{{"adfalcon_enabled", "true"}}, 23, 30, false, false},  // default window closed 23:01-23:58
      {{{"adfalcon_enabled", "true"}}, 23, 59, false, true},
      {{{"adfalcon_enabled", "true"}, {"adfalcon_gmt_begin", "09:00"}, {"adfalcon_gmt_end", "23:00"}}, 23, 30, false, false},
      {{{"adfalcon_enabled", "true"}, {"adfalcon_gmt_begin", "09:00"}, {"adfalcon_gmt_end", "23:00"}}, 22, 59, false, true},
      {{{"adfalcon_enabled", "true"}, {"adfalcon_gmt_begin", "nine"}}, 12, 0, false, false},
  };
  for (const auto& c : cases) {
    plat::CivilTime t{2024, 3, 5, c.hour, c.minute, 0};
    Ads a(true, c.vars, plat::fromUtc(t));
    EXPECT_EQ(a.services->maddictNet.isEnabled(), c.maddict) << c.hour << ":" << c.minute;
    EXPECT_EQ(a.services->adfalcon.isEnabled(), c.adfalcon) << c.hour << ":" << c.minute;
    // A bool adds 0 or 1 to AdMob's own entry: both on gives 1 + 1 + 1 = 3, AdFalcon alone at
    // 23:59 gives 2.
    std::size_t expectBanners = 1 + c.maddict + c.adfalcon;
    EXPECT_EQ(a.services->banners->entries.size(), expectBanners);
  }
  // On iOS the same two switches change nothing: the banner list and P1 keep a single entry.
  Ads ios(false, {{"maddict_enabled", "true"}, {"adfalcon_enabled", "true"}});
  EXPECT_EQ(ios.services->banners->entries.size(), 1u);
  EXPECT_EQ(ios.services->placements->fsPlacements.at("P1").interstitials.size(), 1u);
}

TEST(AdServicesConfig, StandInsFollowTheDemonstrationSetting) {
  plat::Loop loop;
  plat::Console console{false};
  plat::Random random{1};
  plat::BuildConfig config(Json{{"adStandIns", {{"fill", false}, {"latencyMs", 1500}, {"videoAvailable", false}}}});
  // No remote lookup and no breadcrumb function is given, and the services must still build on
  // Android, where remote switches shape the banner list in the other tests.
  AdServices s(AdEnv{true, loop, console, {}}, config, random, {});
  EXPECT_FALSE(s.admobSdk.script.fill);
  EXPECT_EQ(s.unitySdk.script.latencyMs, 1500);
  EXPECT_FALSE(s.videos->isAvailable());
}

TEST(AdWrappers, CachedRemoteValuesThatAreNotTextsCountAsOff) {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Loop loop;
  plat::Console console{false};
  plat::testing::FakeHttp http{loop};
  comm::eventRecorder recorder{files, console, loop};
  plat::Random random{1};
  struct Case {
    const char* cache;
    bool maddict, adfalcon;
  } cases[] = {
      {R"({"maddict_enabled":"true","adfalcon_enabled":"true"})", true, true},  // default window at 12:00
      {R"({"maddict_enabled":true,"adfalcon_enabled":true})", false, false},
      {R"({"maddict_enabled":1,"adfalcon_enabled":"true","adfalcon_gmt_begin":9})", false, false},
      {R"({"adfalcon_enabled":"true","adfalcon_gmt_begin":"11:00","adfalcon_gmt_end":"13:00"})", false, true},
  };
  for (const auto& c : cases) {
    // Each case writes its own cache before conf and the services are built, because both are made
    // afresh for it. JSON true and 1 are not texts, and the number 9 as a begin switches AdFalcon
    // off although its own switch is the text "true".
    ASSERT_TRUE(files.writeDoc("zelkor_global_conf", c.cache));
    comm::zelkorGlobalConf conf(http, files, console, recorder, std::string("http://conf/"));
    loop.setWallSeconds(plat::fromUtc(plat::CivilTime{2024, 3, 5, 12, 0, 0}));
    AdServices s(AdEnv{true, loop, console, remoteVars(conf)}, adConfig(), random, {});
    EXPECT_EQ(s.maddictNet.isEnabled(), c.maddict) << c.cache;
    EXPECT_EQ(s.adfalcon.isEnabled(), c.adfalcon) << c.cache;
  }
}
