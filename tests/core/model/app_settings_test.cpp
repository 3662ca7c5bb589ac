/*
 * Checks that app_settings falls back to defaults, reads back a stored "settings" document, and
 * carries the coin balance that coinsManager changes and announces. The tests work on documents in
 * a temporary directory, so a second settings object built in the same test sees what the first
 * one left there, as after a restart. Tests that need stored values write the document first and
 * build the settings afterwards. The last test stands apart and compares a constant with the build
 * configuration file.
 */
#include "core/model/app_settings.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

using core::app_settings;
using core::coinsManager;
using plat::Json;

namespace {
struct SettingsTest : ::testing::Test {
  testing_support::TempDir dir;
  // Built from dir, so it must stay declared below it: members are initialised in declaration
  // order and destroyed in reverse.
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Console console{false};
  plat::BuildConfig config{Json{{"links",
                                 {{"appAndroidLink", "https://store.example/android"},
                                  {"appIphoneLink", "https://store.example/ios"},
                                  {"developerPageAndroid", "https://store.example/dev"},
                                  {"developerPageIos", "https://store.example/devios"},
                                  {"appRatingPageIos", "https://store.example/review"}}}}};
  // Each call loads anew from the same files; calling it twice in one test stands for two starts
  // of the app.
  app_settings make(core::SettingsPlatform p = {}) { return app_settings(files, console, config, p); }
};
}  // namespace

TEST_F(SettingsTest, FreshInstallDefaults) {
  auto s = make();
  struct Case {
    const char* key;
    Json value;
  } cases[] = {{app_settings::coinsKey, 5},       {app_settings::maxSolvedLevelKey, 0},
               {app_settings::soundOn, true},     {app_settings::numOfDPZ, 120},
               {app_settings::refreshDPZ, 7},     {app_settings::referalKey, ""},
               {app_settings::appsListKey, Json::array()},
               {app_settings::fontKey, "AGOOGLE"}, {app_settings::numbersFont, "Mesmerize Rg"},
               {app_settings::appPageLinkKey, "https://store.example/android"},
               {app_settings::appRatingPageKey, "https://store.example/android"}};
  for (const auto& c : cases) EXPECT_EQ(s.get(c.key), c.value) << c.key;
  // A key with neither a stored value nor a default reads as null.
  EXPECT_TRUE(s.get("gotcrs_aw_someapp").is_null());
  EXPECT_EQ(s.shareTextWithLinks,
            "#كثظب_العرب\nرابط اندرويد :https://store.example/android\n\nأيفون :https://store.example/ios\n");
}

TEST_F(SettingsTest, DeviceDependentDefaults) {
  // The flags are positional: the second alone selects the iOS links and the other numbers font,
  // while the first and third together change the main font name.
  auto ios = make({false, true, false});
  EXPECT_EQ(ios.get(app_settings::appPageLinkKey), "https://store.example/ios");
  EXPECT_EQ(ios.get(app_settings::developerPageURL), "https://store.example/devios");
  EXPECT_EQ(ios.get(app_settings::appRatingPageKey), "https://store.example/review");
  EXPECT_EQ(ios.get(app_settings::numbersFont), "Mesmerize");
  auto sim = make({true, false, true});
  EXPECT_EQ(sim.get(app_settings::fontKey), "A GOOGLE");
}

TEST_F(SettingsTest, StoredValuesAndKeysWithBlanks) {
  ASSERT_TRUE(files.writeDoc("settings", R"({"soundKey": false, "gotFollowFacebookAward": true,
      "  gotFollowTwitterAward": true, "dloav": false, "coins1": "12"})"));
  auto s = make();
  EXPECT_EQ(s.get(app_settings::soundOn), false);
  EXPECT_FALSE(s.getBool(app_settings::gotFollowFacebookAward));  // key without its blanks is another key
  EXPECT_TRUE(s.getBool(app_settings::gotFollowTwitterAward));
  EXPECT_EQ(s.get(app_settings::dailyAvailable), true);  // written true at every load
  EXPECT_EQ(s.getInt(app_settings::coinsKey), 5);        // text where a number belongs reads as default
  // Read from disk rather than through s: the test sets nothing after loading, yet "dloav" has
  // turned from false to true in the document, and the key with leading blanks has kept them.
  auto onDisk = *plat::parseJson(*files.readDoc("settings"));
  EXPECT_TRUE(onDisk.contains("  gotFollowTwitterAward"));
  EXPECT_EQ(onDisk["dloav"], true);
}

TEST_F(SettingsTest, IncStartsFromTheDefault) {
  auto s = make();
  s.inc(app_settings::numOfDailySolved);
  s.inc(app_settings::numOfDailySolved);
  EXPECT_EQ(s.get(app_settings::numOfDailySolved), 2);
  // Text in a counter counts as the default 0, so one inc gives 1.
  s.set(app_settings::invitationsAttempts, "bad");
  s.inc(app_settings::invitationsAttempts);
  EXPECT_EQ(s.get(app_settings::invitationsAttempts), 1);
}

TEST_F(SettingsTest, CoinsUpdateStoresThenAnnounces) {
  auto s = make();
  plat::EventBus bus;
  coinsManager coins(s, bus, console);
  std::vector<Json> seen;
  auto sub = bus.listen("OnCoinsChanged", [&](const Json& e) {
    EXPECT_EQ(s.getInt(app_settings::coinsKey), e["newTotal"].get<std::int64_t>());  // stored before the event
    seen.push_back(e);
  });
  // From the default 5 the totals run 3, 2, 12. The events are expected as soon as update returns,
  // with nothing run in between.
  coins.update(-2);
  coins.update(-1);
  coins.update(10);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], (Json{{"name", "OnCoinsChanged"}, {"change", -1}, {"newTotal", 2}}));
  EXPECT_EQ(seen[2]["newTotal"], 12);
  EXPECT_TRUE(console.contains("Change by:\t-1\t ==> newAmount:\t2"));
  coins.update(-20);
  // No bound: callers test the balance first. The stored -8 then reads as no balance at all.
  EXPECT_EQ(seen.back()["newTotal"], -8);
  auto again = make();
  // getInt passes the negative number through, while coins() on the next line replaces it with the
  // default 5.
  EXPECT_EQ(again.getInt(app_settings::coinsKey), -8);
  EXPECT_EQ(coins.coins(), 5);
}

TEST_F(SettingsTest, DamagedBalanceReadsAsAbsent) {
  plat::EventBus bus;
  struct Case {
    const char* stored;
    std::int64_t balance;
  } cases[] = {{"-5", 5}, {"-1", 5}, {"-9007199254740992", 5}, {"-0.0", 0}, {"0", 0},
               {"12", 12}, {"\"-5\"", 5}, {"null", 5}, {"[3]", 5}};
  for (const auto& c : cases) {
    // The stored text is spliced in as raw JSON, so the quoted case is a string and null a real
    // null.
    ASSERT_TRUE(files.writeDoc("settings", std::string(R"({"coins1": )") + c.stored + "}"));
    auto s = make();
    coinsManager coins(s, bus, console);
    EXPECT_EQ(coins.coins(), c.balance) << c.stored;
    // A stored -5 shows as 5 and must become 6, not -4.
    coins.update(1);  // counts on from what was shown
    EXPECT_EQ(coins.coins(), c.balance + 1) << c.stored;
  }
}

// What a start pays of the coins an earlier run promised: a damaged promise pays nothing, and
// either way nothing is left to pay twice.
TEST_F(SettingsTest, PromisedCoinsPaidAtStartAreBounded) {
  plat::EventBus bus;
  struct Case {
    const char* stored;
    std::int64_t paid;
  } cases[] = {{"7", 7}, {"1000", 1000}, {"1001", 0}, {"-3", 0}, {"0", 0}, {"2.5", 0},
               {"9.2e18", 0}, {"\"7\"", 0}, {"{\"a\": 7}", 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(files.writeDoc("settings", std::string(R"({"coins1": 4, "pendingCoins": )") + c.stored + "}"));
    // The second start must find the promise gone: with 7 promised, both rounds end at 11, where
    // paying again would give 18. A promise of 1001 is dropped whole, not cut down to 1000.
    for (int start = 0; start < 2; ++start) {
      auto s = make();
      coinsManager coins(s, bus, console);
      coins.payPending();
      EXPECT_EQ(coins.coins(), 4 + c.paid) << c.stored;
      EXPECT_FALSE(s.store().has(app_settings::pendingCoinsKey)) << c.stored;
    }
  }
}

TEST_F(SettingsTest, NumbersOutOfRangeReadAsTheDefault) {
  // Each would overflow, or be cut, where it is turned into a whole number.
  for (const char* stored : {"8.9e38", "-8.9e38", "9.2e18", "-9.2e18", "1e19", "9223372036854775807",
                             "18446744073709551615", "9007199254740993", "2.5"}) {
    // Whole numbers are accepted only up to 2^53, a tighter limit than std::int64_t: 9.2e18 would
    // fit the type and is still refused, as is 2^53 + 1, which a double cannot hold exactly.
    ASSERT_TRUE(files.writeDoc("settings", std::string(R"({"coins1": )") + stored + "}"));
    auto s = make();
    EXPECT_EQ(s.getInt(app_settings::coinsKey), 5) << stored;
  }
  ASSERT_TRUE(files.writeDoc("settings", R"({"coins1": 9007199254740992, "rfrdpz": 3.0})"));
  auto s = make();
  EXPECT_EQ(s.getInt(app_settings::coinsKey), std::int64_t{1} << 53);
  // 3.0 is whole despite its decimal point, so it is used instead of the default 7; 2.5 above is
  // not rounded.
  EXPECT_EQ(s.getInt(app_settings::refreshDPZ), 3);
}

TEST(AppCodeName, BuildConfigurationAndCodeHoldOneValue) {
  auto config = plat::BuildConfig::load(SC_CONFIG_FILE);
  // Stops here if loading fails, because config is dereferenced next.
  ASSERT_TRUE(config);
  EXPECT_EQ(config->get("appCodeName"), app_settings::appCodeName);
}
