// Rewards paid on a delay, in a game that is killed between the tap and the payment: the next
// start pays what was promised, once, and the reward stays used up.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "overlays_support.hpp"
#include "support/killed_copy.hpp"

namespace {

using core::app_settings;
using plat::Json;
using testing_support::kCrossApps;
using testing_support::OverlayFixture;

struct RewardCase {
  const char* name;
  Json presets;                                // settings stored before the start
  std::function<void(OverlayFixture&)> tap;    // on the probe screen: the tap that uses the reward up
  std::int64_t delayMs;
  std::int64_t award;
  std::function<bool(OverlayFixture&)> usedUp;  // as the next start reads the stores
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

void freeHints(OverlayFixture& f, const std::set<std::string>& installed, const std::string& row) {
  f.ctx().share.config().installed = installed;
  f.ctx().ads.adcolonySdk.script.videoAvailable = false;
  f.ctx().ads.unitySdk.script.videoAvailable = false;
  f.openOverlay("overlay_gethints", Json::object(), true);
  f.driver.advance(2500);
  ASSERT_TRUE(f.driver.tap("getHints_" + row)) << row;
}

// The ask-friends overlay over a saved puzzle picture, and a share to each network a second apart.
void openAskFriends(OverlayFixture& f, std::vector<std::string> networks) {
  if (auto p = f.files.docPath("Q.png")) f.stage.saveScreen(*p);
  f.openOverlay("overlay_askfriends");
  f.driver.advance(300);
  for (std::size_t i = 0; i < networks.size(); ++i) {
    if (i > 0) f.driver.advance(1000);
    ASSERT_TRUE(f.driver.tap("askFriends_" + networks[i])) << networks[i];
  }
}

bool flag(OverlayFixture& f, const char* key) { return f.ctx().settings.getBool(key); }

const RewardCase kCases[] = {
    {"askFriends", Json::object(),
     [](OverlayFixture& f) { openAskFriends(f, {"facebook"}); },
     3000, 3, [](OverlayFixture& f) { return f.ctx().settings.getInt(app_settings::numberOfAskedFriends) == 1; }},
    // The first share is paid before the kill, the second one after the next start.
    {"askFriendsTwice", Json::object(),
     [](OverlayFixture& f) { openAskFriends(f, {"facebook", "twitter"}); },
     3000, 6, [](OverlayFixture& f) { return f.ctx().settings.getInt(app_settings::numberOfAskedFriends) == 2; }},
    {"postTheApp", {{app_settings::maxSolvedLevelKey, 6}, {app_settings::gotRateAward, true}},
     [](OverlayFixture& f) { freeHints(f, {"facebook"}, "postFacebook"); }, 6000, 3,
     [](OverlayFixture& f) { return flag(f, app_settings::gotShareAppFbAward); }},
    {"rate", {{app_settings::maxSolvedLevelKey, 6}}, [](OverlayFixture& f) { freeHints(f, {}, "rate"); }, 6000, 3,
     [](OverlayFixture& f) { return flag(f, app_settings::gotRateAward); }},
    {"follow",
     {{app_settings::maxSolvedLevelKey, 41}, {app_settings::gotRateAward, true},
      {app_settings::gotShareAppTwAward, true}},
     [](OverlayFixture& f) { freeHints(f, {"twitter"}, "followTwitter"); }, 6000, 2,
     [](OverlayFixture& f) { return flag(f, app_settings::gotFollowTwitterAward); }},
    {"download", {{app_settings::maxSolvedLevelKey, 8}, {app_settings::zelkorAppsListKey, kCrossApps}},
     [](OverlayFixture& f) { freeHints(f, {}, "download"); }, 6000, 5,
     [](OverlayFixture& f) { return f.ctx().settings.get("gotcrs_aw_other_app") == true; }},
    {"invite",
     {{app_settings::maxSolvedLevelKey, 3001}, {app_settings::gotRateAward, true}},
     [](OverlayFixture& f) {
       f.ctx().settings.set(app_settings::notil, true);
       freeHints(f, {"facebook"}, "invite");
     },
     6000, 5, [](OverlayFixture& f) { return f.ctx().settings.getInt(app_settings::invitationsAttempts) == 1; }},
    {"finishedPack", Json::object(),
     [](OverlayFixture& f) {
       f.openOverlay("overlay_finishedpack", Json{{"levelReached", 20}});
       f.driver.advance(300);
       ASSERT_TRUE(f.driver.tap("finishedPack_twitter"));
     },
     8000, 4, [](OverlayFixture&) { return true; }},
};

struct PendingRewards : OverlayFixture, ::testing::WithParamInterface<RewardCase> {};

// Killed 50 ms before the payment, the next start pays; killed 50 ms after it, it pays nothing
// more. Either way a further start pays nothing again.
TEST_P(PendingRewards, KilledCopyIsPaidOnceAtTheNextStart) {
  const RewardCase& c = GetParam();
  for (std::int64_t killAt : {c.delayMs - 50, c.delayMs + 50}) {
    SCOPED_TRACE("killed at " + std::to_string(killAt) + " ms");
    std::filesystem::remove_all(files.documentsDir());
    std::filesystem::create_directories(files.documentsDir());
    auto before = testing_support::runThenKill([&]() -> std::int64_t {
      for (auto& [k, v] : c.presets.items()) presetSetting(k, v);
      syncClock();
      startOnProbe();
      const std::int64_t coins = this->coins();
      c.tap(*this);
      driver.advance(killAt);
      return coins;
    });
    ASSERT_TRUE(before);

    start();
    EXPECT_EQ(coins(), *before + c.award);
    EXPECT_TRUE(c.usedUp(*this));
    app.reset();
    start();
    EXPECT_EQ(coins(), *before + c.award);
    app.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Rewards, PendingRewards, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
