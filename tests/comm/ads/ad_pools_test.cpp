#include "comm/ads/ad_services.hpp"

#include <gtest/gtest.h>

using namespace comm;
using plat::Json;

namespace {
struct Pools : ::testing::Test {
  plat::Loop loop;
  plat::Console console{false};
  // A fixed seed keeps the split of the video picks the same from run to run.
  plat::Random random{11};
  plat::BuildConfig config{Json{{"ads",
                                 {{"android",
                                   {{"admob_entrance_unit", "a-ent"}, {"admob_unit_p1", "a-p1"},
                                    {"admob_ingame_banner", "a-ban"}, {"maddict_enterance_siteId", "m-ent"},
                                    {"maddict_p1_siteId", "m-p1"}, {"maddict_banner_siteId", "m-ban"},
                                    {"adfalcon", "f-ban"}}}}}}};
  // Both switches are on and the AdFalcon hours run from 0:00 to 23:59, so that the banner list
  // gets its three entries.
  std::map<std::string, std::string> vars{{"maddict_enabled", "true"}, {"adfalcon_enabled", "true"},
                                          {"adfalcon_gmt_begin", "0:00"}, {"adfalcon_gmt_end", "23:59"}};
  std::vector<std::string> crumbs;
  // Declared after the loop, console and random source it is given, so it is destroyed before
  // them.
  std::unique_ptr<AdServices> s;
  int shown = 0;

  void SetUp() override {
    s = std::make_unique<AdServices>(
        AdEnv{true, loop, console, [this](const std::string& n, const std::string& d) { return vars.count(n) ? vars[n] : d; }},
        config, random, [this](const std::string& b) { crumbs.push_back(b); });
    s->fullscreen->init([this] { ++shown; });
  }
  // A reference to the live placement, so a test can also set its state. The index counts from 1:
  // P1 lists Maddict, then AdMob, so 3 means that both have been passed.
  placement& p1() { return s->placements->fsPlacements.at("P1"); }
};
}  // namespace

TEST_F(Pools, ShowWithNothingLoadedLoadsThenShows) {
  s->fullscreen->show("P1");
  EXPECT_EQ(crumbs, std::vector<std::string>{"show P1"});
  EXPECT_EQ(p1().status, "loading");
  // toShow remembers the request while the advert loads; the "loaded" answer shows the advert and
  // clears the flag.
  EXPECT_TRUE(p1().toShow);
  loop.advance(1000);
  EXPECT_FALSE(p1().toShow);
  EXPECT_EQ(s->maddictSdk.callsOf("showFullscreen").size(), 1u);
  EXPECT_EQ(shown, 1);
  // A shown advert is used up, and the empty status lets the next show load afresh.
  EXPECT_FALSE(p1().status.has_value());
}

TEST_F(Pools, FailMovesToTheNextEntryAndAllFailKeepsToShow) {
  s->maddictSdk.script.fill = false;
  s->fullscreen->show("P1");
  loop.advance(1000);
  EXPECT_EQ(s->admobSdk.callsOf("loadFullscreen").size(), 1u);
  EXPECT_EQ(s->admobSdk.callsOf("showFullscreen").size(), 1u);  // AdMob loaded and toShow was set
  EXPECT_EQ(shown, 1);

  s->admobSdk.script.fill = false;
  s->fullscreen->show("P1");
  loop.advance(1000);
  EXPECT_FALSE(p1().status.has_value());
  EXPECT_TRUE(p1().toShow);
  EXPECT_EQ(p1().index, 3);
  // A later preload that loads shows at once.
  s->maddictSdk.script.fill = true;
  // AdMob still has no fill, so this advert can only come from Maddict: a load after a failed
  // round starts again at the first entry.
  s->fullscreen->load("P1");
  loop.advance(1000);
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(p1().toShow);
}

TEST_F(Pools, TwoLoadsSendOneRequestAndLoadedStaysForTheNextShow) {
  s->fullscreen->load("enterance");
  s->fullscreen->load("enterance");
  loop.advance(1000);
  s->fullscreen->load("enterance");
  EXPECT_EQ(s->maddictSdk.callsOf("loadFullscreen").size(), 1u);
  EXPECT_EQ(s->placements->fsPlacements.at("enterance").status, "loaded");
  s->fullscreen->show("enterance");
  // The loop has not run since the first show, so the status is still "loaded" and this show
  // reaches the SDK too.
  s->fullscreen->show("enterance");
  EXPECT_EQ(s->maddictSdk.callsOf("showFullscreen").size(), 2u);
}

TEST_F(Pools, ImmediateAnswerIsNotOverwrittenAndLateAnswersAreIgnored) {
  s->maddictSdk.script.latencyMs = 0;
  s->fullscreen->load("P1");
  loop.runReady();
  EXPECT_EQ(p1().status, "loaded");
  // A late answer for an id the waterfall has left, or after the list ran out, changes nothing.
  p1().index = 3;
  p1().status.reset();
  // Calls the SDK past the pool, so that an answer for the first entry arrives while the index is
  // already past the end.
  s->maddictSdk.loadFullscreen(Json::array({"m-p1"}));
  loop.runReady();
  EXPECT_FALSE(p1().status.has_value());
  EXPECT_EQ(p1().index, 3);
}

TEST_F(Pools, LoadedAdvertThatFailsToShowLoadsTheNextEntry) {
  s->fullscreen->load("P1");
  loop.advance(1000);
  s->maddictSdk.script.showFails = true;
  s->fullscreen->show("P1");
  // Delivers the show failure without moving time on, so AdMob's answer to the new load is still
  // outstanding and the status stays "loading".
  loop.runReady();
  EXPECT_EQ(p1().status, "loading");
  EXPECT_EQ(p1().index, 2);
  EXPECT_EQ(s->admobSdk.callsOf("loadFullscreen").size(), 1u);
}

TEST_F(Pools, BannerWaterfall) {
  ASSERT_EQ(s->banners->entries.size(), 3u);
  for (AdSdkStandIn* sdk : {&s->maddictSdk, &s->adfalconSdk, &s->admobSdk}) sdk->script.fill = false;
  s->banners->show();
  s->banners->show();  // no second request
  loop.advance(2000);
  EXPECT_EQ(s->maddictSdk.callsOf("showBanner").size(), 1u);
  EXPECT_EQ(s->adfalconSdk.callsOf("showBanner").size(), 1u);
  EXPECT_EQ(s->admobSdk.callsOf("showBanner").size(), 1u);
  EXPECT_TRUE(console.contains("comm_bannerNetworks\tMaddictNetwork\tfailed"));
  EXPECT_TRUE(console.contains("moving to\tAdFalcon"));
  s->banners->bannerFailureHandler("x");  // a fourth failure changes nothing
  // The banner index stops at its last entry, 3, where a fullscreen index goes one past its list.
  EXPECT_EQ(s->banners->currentIndex, 3);
  s->banners->hide();
  EXPECT_EQ(s->admobSdk.callsOf("hideBanner").size(), 1u);
  s->banners->show();
  EXPECT_EQ(s->banners->currentIndex, 1);
  EXPECT_EQ(s->maddictSdk.callsOf("showBanner").size(), 2u);
}

TEST_F(Pools, BannerFailureAfterHideIsIgnored) {
  s->maddictSdk.script.fill = false;
  s->banners->show();
  s->banners->hide();
  // The failure arrives only now, after hide has cleared calledShowBanner; moving on would bring
  // up a banner nobody wants.
  loop.advance(1000);
  EXPECT_TRUE(s->adfalconSdk.callsOf("showBanner").empty());
  EXPECT_FALSE(s->banners->calledShowBanner);
}

TEST_F(Pools, VideoPickAndRewards) {
  int coins = 0;
  s->videos->start([&] { coins += 2; });
  EXPECT_TRUE(s->videos->isAvailable());
  EXPECT_EQ(s->unitySdk.callsOf("isAvailable").size(), 0u);  // the first answer is enough
  int colony = 0, unity = 0;
  for (int i = 0; i < 200; ++i) {
    // The pick is random, so the chosen network is told by whether Unity's call count grew.
    auto before = s->unitySdk.callsOf("show").size();
    s->videos->show();
    (s->unitySdk.callsOf("show").size() > before ? unity : colony)++;
    loop.advance(1000);
  }
  EXPECT_GT(colony, 70);
  EXPECT_GT(unity, 70);
  // 200 videos at 2 coins each; a reward lost or given twice would change the sum.
  EXPECT_EQ(coins, 400);  // one reward per finished video
  EXPECT_TRUE(console.contains("showed a video AdColony"));

  s->adcolonySdk.script.videoAvailable = false;
  s->unitySdk.script.videoAvailable = false;
  EXPECT_FALSE(s->videos->isAvailable());
  s->videos->show();
  loop.advance(1000);
  EXPECT_EQ(coins, 400);
}

namespace {
// A network whose answers the test sends by hand, in any order.
struct HandNetwork : AdNetwork {
  std::string name() const override { return "hand"; }
  void init(FullscreenListener l) override { listener = std::move(l); }
  void loadFullscreen(const std::string& id) override { asked.push_back("load " + id); }
  void showFullscreen(const std::string& id) override { asked.push_back("show " + id); }
  // Calls the listener that init stored, so the pool's init must run before the first send.
  void send(const char* type) { listener({type, "hand", "h-1"}); }
  FullscreenListener listener;
  std::vector<std::string> asked;
};
}  // namespace

TEST(FullscreenPool, ShownCountsAfterAFailureRanTheListOut) {
  HandNetwork net;
  std::map<std::string, placement> placements;
  placements.emplace("P1", placement("P1", {{&net, "h-1"}}));
  fullscreenAds pool(placements, {});
  int shown = 0;
  pool.init([&] { ++shown; });
  pool.load("P1");
  net.send("loaded");
  pool.show("P1");
  pool.show("P1");
  EXPECT_EQ(net.asked, (std::vector<std::string>{"load h-1", "show h-1", "show h-1"}));
  // The second show fails before the first one's advert is reported on screen.
  net.send("fail");
  // The list has one entry, so index 2 is already past its end.
  EXPECT_EQ(placements.at("P1").index, 2);
  // The report belongs to the first show, so it still counts although the index has left that
  // entry.
  net.send("shown");
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(placements.at("P1").status.has_value());
  // Past the end a late "loaded" still changes nothing.
  net.send("loaded");
  EXPECT_FALSE(placements.at("P1").status.has_value());
}
