// The free-hints overlay over a probe play screen: which offers are drawn, their taps and the
// payments that land after the screen has changed.
#include "scenes/overlay_gethints.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "overlays_support.hpp"
#include "support/scoped_zone.hpp"

namespace {

using testing_support::ScopedZone;

using core::app_settings;
using plat::Json;
using testing_support::kCrossApps;
using testing_support::OverlayFixture;

// A zone whose clocks go forward on the first Sunday of June (4 June 2017), inside a Ramadan period.
constexpr const char* kJuneDst = "XST0XDT,M6.1.0,M10.5.0";

// Reads the overlay back from the display tree by object name, so the tests see what is drawn and
// tap the same names. Stored settings are preset before the start; ctx() is used after it.
struct GetHints : OverlayFixture {
  // The ids of the drawn rows, from the top.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    // Rows are numbered from 1 without gaps, so the first missing number ends the list. Looking up
    // to 6 lets a fifth or sixth row show up as a mismatch instead of being cut off here.
    for (int i = 1; i <= 6; ++i) {
      auto* row = dynamic_cast<plat::Group*>(ctx().stage.root().findByName("getHintsRow_" + std::to_string(i)));
      if (!row) break;
      // The row's first child carries the tap name, so "getHints_rate" becomes "rate" once the
      // nine-character prefix is cut.
      out.push_back(row->child(0)->name().substr(std::string("getHints_").size()));
    }
    return out;
  }
  // Starts on the probe with no video to offer (tests that want one turn it on).
  void startHere() {
    startOnProbe();
    // Both video sources are switched off, because either one could add a "video" row to the lists
    // the tests compare exactly.
    ctx().ads.adcolonySdk.script.videoAvailable = false;
    ctx().ads.unitySdk.script.videoAvailable = false;
  }
  void open() {
    openOverlay("overlay_gethints", Json::object(), true);
    // This moves the clock too: a test that opens close to midnight has to count these 2.5 s.
    driver.advance(2500);  // shown, every row dropped in, the close icon faded in
  }
  // Needs the overlay open, as the panel is used without a null check.
  double panelHeight() { return ctx().stage.root().findByName("getHintsPanel")->height(); }
  // Gives an empty string when the row is not drawn, so a comparison fails instead of the test
  // crashing.
  std::string text(const std::string& id) {
    auto* t = dynamic_cast<plat::Text*>(ctx().stage.root().findByName("getHintsText_" + id));
    return t ? t->text() : std::string();
  }
  // A badge counts as shown when its object exists; its number is not read.
  bool badge(const std::string& id) { return ctx().stage.root().findByName("getHintsBadge_" + id) != nullptr; }
};

// ---- Which offers are drawn

struct OfferCase {
  // Also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores, as GoogleTest requires.
  const char* name;
  // Asserted again after the hook "at" has run, so a case that moves the clock cannot change its
  // sync state unnoticed.
  bool synced = false;
  bool ios = false;
  std::int64_t maxSolved = 0;
  bool notil = false;
  std::set<std::string> installed{};
  bool invite = false;
  bool video = false;
  std::function<void(GetHints&)> before{};  // before start: stores
  std::function<void(GetHints&)> at{};      // after start, just before the overlay opens: the clock
  // The exact expected ids from the top; order matters, and an empty list means a panel without
  // rows.
  std::vector<std::string> rows{};
  std::function<void(GetHints&)> check{};
};

// A case prints as its name, not as its bytes.
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

// Joins the overlay fixture with the table, so each case runs on a fixture of its own.
struct OffersTable : GetHints, ::testing::WithParamInterface<OfferCase> {};

// The order is part of the test: clock, platform and stored settings come before the start, while
// installed apps, invite and video are set on the running context, before the overlay opens and
// picks its rows.
TEST_P(OffersTable, BuildsTheFirstFourThatPass) {
  const OfferCase& c = GetParam();
  if (c.synced) syncClock();
  if (c.ios) iOS();
  // Every case begins at noon on 1 March 2019, outside the Ramadan periods tested here; cases that
  // need another moment move the clock in "at".
  setLocal(2019, 3, 1);
  presetSetting(app_settings::maxSolvedLevelKey, c.maxSolved);
  if (c.before) c.before(*this);
  startOnProbe();
  if (c.at) c.at(*this);
  ASSERT_EQ(ctx().clock.isSynced(), c.synced);
  ctx().settings.set(app_settings::notil, c.notil);
  ctx().share.config().installed = c.installed;
  ctx().share.config().canShowInvite = c.invite;
  ctx().ads.adcolonySdk.script.videoAvailable = c.video;
  ctx().ads.unitySdk.script.videoAvailable = c.video;
  open();
  EXPECT_EQ(rows(), c.rows);
  // The panel grows with its rows: 200 when empty, 350 with one, 800 with the full four.
  EXPECT_DOUBLE_EQ(panelHeight(), 200 + 150.0 * static_cast<double>(c.rows.size()));
  if (c.check) c.check(*this);
}

// With all four networks present the share and post offers have the most to show, which forces the
// cut after four rows.
const std::set<std::string> kAll{"facebook", "instagram", "twitter", "whatsapp"};

void ramadanDay(GetHints& f, int y, int m, int d, int hh, int mm, int ss) { f.setLocal(y, m, d, hh, mm, ss); }

// Many cases come in pairs on either side of a limit. The rate row needs a synced clock and more
// than 10 solved on iOS but more than 5 on Android, so 10 and 5 give nothing while 11 and 6 give
// the row. In "everything" more offers qualify than fit, and the expected list shows which four
// come first. Fields a case leaves out keep their defaults: not synced, Android, nothing solved or
// installed.
INSTANTIATE_TEST_SUITE_P(
    Offers, OffersTable,
    ::testing::Values(
        OfferCase{.name = "nothing", .rows = {}},
        OfferCase{.name = "everything",
                  .synced = true,
                  .maxSolved = 3001,
                  .notil = true,
                  .installed = kAll,
                  .invite = true,
                  .video = true,
                  .before = [](GetHints& f) { f.presetSetting(app_settings::zelkorAppsListKey, kCrossApps); },
                  .at = [](GetHints& f) { ramadanDay(f, 2017, 6, 5, 12, 0, 0); },
                  .rows = {"invite", "video", "shareQ", "postFacebook"},
                  .check = [](GetHints& f) {
                    EXPECT_TRUE(f.badge("invite"));  // 3001 solved: the invite pays 5
                  }},
        OfferCase{.name = "rateIos10", .synced = true, .ios = true, .maxSolved = 10, .rows = {}},
        OfferCase{.name = "rateIos11", .synced = true, .ios = true, .maxSolved = 11, .rows = {"rate"}},
        OfferCase{.name = "rateAndroid5", .synced = true, .maxSolved = 5, .rows = {}},
        OfferCase{.name = "rateAndroid6", .synced = true, .maxSolved = 6, .rows = {"rate"}},
        OfferCase{.name = "rateNotSynced", .maxSolved = 50, .rows = {}},
        OfferCase{.name = "inviteZeroBadge",
                  .maxSolved = 11,
                  .notil = true,
                  .installed = {"facebook"},
                  .invite = true,
                  .rows = {"invite"},
                  .check = [](GetHints& f) { EXPECT_FALSE(f.badge("invite")); }},
        OfferCase{.name = "inviteNeedsTheRegion",
                  .maxSolved = 11,
                  .installed = {"facebook"},
                  .invite = true,
                  .rows = {}},
        OfferCase{.name = "shareBadgeAt2",
                  .synced = true,
                  .installed = {"twitter"},
                  .before = [](GetHints& f) { f.presetSetting(app_settings::numberOfAskedFriends, 2); },
                  .rows = {"shareQ"},
                  .check = [](GetHints& f) { EXPECT_TRUE(f.badge("shareQ")); }},
        OfferCase{.name = "shareNoBadgeAt3",
                  .synced = true,
                  .installed = {"twitter"},
                  .before = [](GetHints& f) { f.presetSetting(app_settings::numberOfAskedFriends, 3); },
                  .rows = {"shareQ"},
                  .check = [](GetHints& f) { EXPECT_FALSE(f.badge("shareQ")); }},
        OfferCase{.name = "iosOnlyWhatsapp", .synced = true, .ios = true, .installed = {"whatsapp"}, .rows = {"shareQ"}},
        OfferCase{.name = "postsAndFollows",
                  .synced = true,
                  .maxSolved = 41,
                  .installed = {"instagram"},
                  .before = [](GetHints& f) { f.presetSetting(app_settings::gotRateAward, true); },
                  .rows = {"shareQ", "postInstagram", "followInstagram"}},
        OfferCase{.name = "friendGift",
                  .synced = true,
                  .maxSolved = 10,
                  .notil = true,
                  .before = [](GetHints& f) { f.presetSetting(app_settings::gotRateAward, true); },
                  .rows = {"friendGift"},
                  .check = [](GetHints& f) { EXPECT_TRUE(f.badge("friendGift")); }},
        OfferCase{.name = "downloadWindowOpen",
                  .maxSolved = 8,
                  .before = [](GetHints& f) {
                    f.presetSetting(app_settings::zelkorAppsListKey, kCrossApps);
                    // The stored list names a different app, so it does not rule out the one on
                    // offer.
                    f.presetSetting(app_settings::appsListKey, Json::array({"someone_else"}));
                  },
                  .rows = {"download"},
                  .check = [](GetHints& f) { EXPECT_EQ(f.text("download"), "حمل لعبتنا: حروف"); }},
        OfferCase{.name = "downloadWithin172800s",
                  .maxSolved = 8,
                  .before = [](GetHints& f) {
                    f.presetSetting(app_settings::zelkorAppsListKey, kCrossApps);
                    // "before" runs ahead of the start, so the event goes through a separate
                    // recorder over the same files, console and loop, and the app finds it there
                    // later.
                    comm::eventRecorder rec(f.files, f.console, f.loop);
                    // Stamped at noon on 1 March. The waiting time is two days, 2 x 86,400 =
                    // 172,800 s, so 11:59:59 on 3 March is still one second short.
                    rec.record("gotDownloadAwardRecently");
                  },
                  .at = [](GetHints& f) { f.setLocal(2019, 3, 3, 11, 59, 59); },  // 172,799 s later
                  .rows = {}},
        OfferCase{.name = "downloadAfter172800s",
                  .maxSolved = 8,
                  .before = [](GetHints& f) {
                    f.presetSetting(app_settings::zelkorAppsListKey, kCrossApps);
                    comm::eventRecorder rec(f.files, f.console, f.loop);
                    // The same stamp as in the case before, but the overlay opens two seconds
                    // later in the day, just past the limit, and the row is back.
                    rec.record("gotDownloadAwardRecently");
                  },
                  .at = [](GetHints& f) { f.setLocal(2019, 3, 3, 12, 0, 1); },  // 172,801 s later
                  .rows = {"download"}},
        OfferCase{.name = "downloadRewardedAppNeverAgain",
                  .maxSolved = 8,
                  .before = [](GetHints& f) {
                    f.presetSetting(app_settings::zelkorAppsListKey, kCrossApps);
                    // The key ends in the app's code name. Unlike the recorded event it has no
                    // time limit, so this app is not offered again however long the wait.
                    f.presetSetting("gotcrs_aw_other_app", true);
                  },
                  .rows = {}},
        // Server records: no code name, a link that is not web or store: skipped.
        OfferCase{.name = "downloadSkipsBadRecords",
                  .maxSolved = 8,
                  .before = [](GetHints& f) {
                    // The good record stands last, so the row's text proves that the search passes
                    // over the two bad ones and goes on, not merely that it rejects them.
                    Json apps = Json::array({{{"codeName", ""}, {"androidURL", "https://a.example/x"}, {"shortTilte", "أ"}},
                                             {{"codeName", "evil"}, {"androidURL", "javascript:alert(1)"}, {"shortTilte", "ب"}},
                                             kCrossApps[0]});
                    f.presetSetting(app_settings::zelkorAppsListKey, apps);
                  },
                  .rows = {"download"},
                  .check = [](GetHints& f) { EXPECT_EQ(f.text("download"), "حمل لعبتنا: حروف"); }},
        OfferCase{.name = "ramadanStartMidnight",
                  .at = [](GetHints& f) { ramadanDay(f, 2017, 5, 27, 0, 0, 0); },
                  .rows = {}},
        OfferCase{.name = "ramadanDay1",
                  .at = [](GetHints& f) { ramadanDay(f, 2017, 5, 27, 0, 0, 1); },
                  .rows = {"ramadan"},
                  .check = [](GetHints& f) { EXPECT_EQ(f.text("ramadan"), "هدية 1 رمضان"); }},
        OfferCase{.name = "ramadanDay29",
                  .at = [](GetHints& f) { ramadanDay(f, 2017, 6, 24, 18, 0, 0); },
                  .rows = {"ramadan"},
                  .check = [](GetHints& f) { EXPECT_EQ(f.text("ramadan"), "هدية 29 رمضان"); }},
        OfferCase{.name = "ramadanAfterEnd",
                  .at = [](GetHints& f) { ramadanDay(f, 2017, 6, 25, 0, 0, 1); },
                  .rows = {}},
        OfferCase{.name = "ramadanTakenToday",
                  .at = [](GetHints& f) {
                    ramadanDay(f, 2018, 5, 20, 9, 0, 0);
                    f.ctx().recorder.record("ramdan_award2018-5-20");
                  },
                  .rows = {}}),
    [](const ::testing::TestParamInfo<OfferCase>& i) { return std::string(i.param.name); });

// After the clocks went forward an hour inside the period, just past midnight is still the next day.
TEST_F(GetHints, RamadanDayCountsCalendarDaysAcrossADaylightSavingChange) {
  // The zone holds for this test's scope. Counting elapsed seconds would go wrong here, because
  // the period contains one day of 23 hours.
  ScopedZone tz(kJuneDst);
  // From midnight on 27 May to 00:30 on 24 June only 27 days and 23.5 hours have passed, which
  // whole 24-hour days would make day 28. By the calendar it is 5 days of May plus 24 of June: 29.
  EXPECT_EQ(scenes::daysInRam(plat::fromLocal({.year = 2017, .month = 6, .day = 24, .hour = 0, .minute = 30})), 29);
  // The day of the change itself: 5 days of May plus 4 of June.
  EXPECT_EQ(scenes::daysInRam(plat::fromLocal({.year = 2017, .month = 6, .day = 4, .hour = 12})), 9);
  // The closing midnight still belongs to day 29; one second later the answer is 0, which means
  // outside the period.
  EXPECT_EQ(scenes::daysInRam(plat::fromLocal({.year = 2017, .month = 6, .day = 25, .hour = 0})), 29);
  EXPECT_EQ(scenes::daysInRam(plat::fromLocal({.year = 2017, .month = 6, .day = 25, .hour = 0, .second = 1})), 0);
  // The opening midnight is outside the period, so day 1 is first seen one second after it.
  EXPECT_EQ(scenes::daysInRam(plat::fromLocal({.year = 2016, .month = 6, .day = 6, .hour = 0, .second = 1})), 1);
  EXPECT_EQ(scenes::daysInRam(plat::fromLocal({.year = 2018, .month = 6, .day = 13, .hour = 23})), 29);
}

// ---- Taps

TEST_F(GetHints, RatePaysOnceSixSecondsLaterWhereverThePlayerIs) {
  // The rate row needs the synced clock, and 6 solved is the lowest count that shows it on
  // Android.
  syncClock();
  presetSetting(app_settings::maxSolvedLevelKey, 6);
  startHere();
  // Without networks there are no share or post rows, which leaves "rate" alone in the list.
  ctx().share.config().installed = {};
  const std::int64_t before = coins();
  open();
  ASSERT_EQ(rows(), std::vector<std::string>{"rate"});
  // Two taps inside the 50 ms hide: the page opens twice, the award is paid once.
  ASSERT_TRUE(driver.tap("getHints_rate"));
  // No time passes between the taps, so the overlay is still there for the second one. The award
  // flag set by the first has to stop a second payment.
  ASSERT_TRUE(driver.tap("getHints_rate"));
  EXPECT_EQ(ctx().native.openedUrls().size(), 2u);
  EXPECT_TRUE(ctx().settings.getBool(app_settings::gotRateAward));
  driver.advance(60);
  EXPECT_EQ(overlayName(), "");
  // The screen the overlay was opened from is removed while the payment is pending, so the payment
  // must not depend on it.
  ctx().scenes.gotoScene("other");
  driver.advance(1000);
  ASSERT_EQ(scene(), "other");
  EXPECT_EQ(ctx().scenes.find("probe"), nullptr);
  // Brings the time since the taps to 5,990 ms; the next 20 ms cross the 6,000 ms mark.
  driver.advance(6000 - 60 - 1000 - 10);
  EXPECT_EQ(coins(), before);
  driver.advance(20);
  EXPECT_EQ(coins(), before + 3);
  // Long enough for a second payment to show if the second tap had started one.
  driver.advance(10000);
  EXPECT_EQ(coins(), before + 3);
}

TEST_F(GetHints, PostTheAppPerNetwork) {
  syncClock();
  presetSetting(app_settings::maxSolvedLevelKey, 6);
  // With the rate award already taken, 6 solved no longer brings up the rate row.
  presetSetting(app_settings::gotRateAward, true);
  startHere();
  ctx().share.config().installed = {"facebook", "twitter"};
  ctx().settings.set(app_settings::notil, true);
  const std::int64_t before = coins();
  open();
  ASSERT_EQ(rows(), (std::vector<std::string>{"shareQ", "postFacebook", "postTwitter"}));
  ASSERT_TRUE(driver.tap("getHints_postFacebook"));
  // A snapshot of the shares so far, which is why it is fetched again after the second tap.
  auto s = shares();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]["network"], "facebook");
  EXPECT_EQ(s[0]["text"], ctx().config.get("shortLinkBase") + "qm3v");
  EXPECT_TRUE(s[0]["image"].is_null());
  // Past the 6,000 ms delay of the payment.
  driver.advance(6100);
  EXPECT_EQ(coins(), before + 3);

  // The second opening shows that an award is per network: the Facebook row is gone and the
  // Twitter row remains.
  open();
  ASSERT_EQ(rows(), (std::vector<std::string>{"shareQ", "postTwitter"}));
  ASSERT_TRUE(driver.tap("getHints_postTwitter"));
  s = shares();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1]["text"], "الكل يلعب " + ctx().settings.shareTextWithLinks);
  EXPECT_EQ(s[1]["image"], (files.documentsDir() / "small_feature_graphic.png").string());
  // The flag is set by the tap itself, before the delayed payment, so reopening the overlay in
  // between cannot earn it twice.
  EXPECT_TRUE(ctx().settings.getBool(app_settings::gotShareAppTwAward));
  EXPECT_TRUE(saw("Plugin:\tanalytics.sendEvent\t{\"category\":\"share\",\"action\":\"shareAppOnYourPage\","
                  "\"label\":\"twitter\"}"));
}

TEST_F(GetHints, ShareThisPuzzleAsksTheScreenBeneathAfter200Ms) {
  syncClock();
  startHere();
  ctx().share.config().installed = {"facebook"};
  open();
  ASSERT_TRUE(driver.tap("getHints_shareQ"));
  // One millisecond short of the delay, so the next step pins it at exactly 200 ms.
  driver.advance(199);
  EXPECT_EQ(askedFriends, 0);
  driver.advance(1);
  // The counter is raised by the probe screen, so it shows that the request reached the screen
  // beneath.
  EXPECT_EQ(askedFriends, 1);
  driver.advance(200);
  EXPECT_EQ(overlayName(), "overlay_askfriends");
  EXPECT_TRUE(files.docExists("Q.png"));
}

// The screen beneath goes away within the 200 ms: nothing is asked of it.
TEST_F(GetHints, ShareThisPuzzleAfterTheScreenHasGoneDoesNothing) {
  syncClock();
  startHere();
  ctx().share.config().installed = {"facebook"};
  open();
  ASSERT_TRUE(driver.tap("getHints_shareQ"));
  // Enough for the 50 ms hide to finish, but well before the request is due at 200 ms.
  driver.advance(60);
  ctx().scenes.gotoScene("other");
  driver.advance(140);  // the probe is removed once "other" has shown
  // Runs well past the due time, so a request that was merely late would still be counted.
  driver.advance(1000);
  EXPECT_EQ(ctx().scenes.find("probe"), nullptr);
  EXPECT_EQ(askedFriends, 0);
  EXPECT_EQ(overlayName(), "");
}

TEST_F(GetHints, VideoPlaysAndTheShellsRewardPays) {
  startHere();
  ctx().share.config().installed = {};
  // Turned on after startHere(), which switches both off.
  ctx().ads.adcolonySdk.script.videoAvailable = true;
  ctx().ads.unitySdk.script.videoAvailable = true;
  const std::int64_t before = coins();
  open();
  ASSERT_EQ(rows(), std::vector<std::string>{"video"});
  ASSERT_TRUE(driver.tap("getHints_video"));
  // Longer than the 50 ms hide that follows other taps, so an overlay still open here is staying
  // open.
  driver.advance(60);
  EXPECT_EQ(overlayName(), "overlay_gethints");  // the video leaves it open
  // Steps until the reward arrives, for one minute at most; if it never does, the check below
  // fails instead of the test hanging.
  for (int i = 0; i < 6 && coins() == before; ++i) driver.advance(10000);
  EXPECT_EQ(coins(), before + 2);
}

TEST_F(GetHints, InviteOnlyWhileSynced) {
  presetSetting(app_settings::maxSolvedLevelKey, 11);
  startHere();
  ctx().share.config().installed = {"facebook"};
  ctx().settings.set(app_settings::notil, true);
  open();
  ASSERT_EQ(rows(), std::vector<std::string>{"invite"});
  // The row is drawn without a synced clock, but the tap does nothing: no invite is sent and the
  // overlay stays.
  ASSERT_TRUE(driver.tap("getHints_invite"));
  driver.advance(100);
  EXPECT_TRUE(ctx().share.callsOf("invitSome").empty());
  EXPECT_EQ(overlayName(), "overlay_gethints");

  // Synced now: the invite goes out, counts, and pays its 0 at 6,000 ms.
  http.respond(ctx().config.get("timeSourceUrl"), 200, "ok", {{"Date", "Sun, 04 Jun 2017 10:00:00 GMT"}});
  // The server's answer must be in place before the sync is asked for; the short advance then lets
  // it arrive.
  ctx().clock.forceSync();
  driver.advance(10);
  ASSERT_TRUE(ctx().clock.isSynced());
  // The same overlay is still open, so the sync state is read at the tap and not kept from when
  // the rows were drawn.
  ASSERT_TRUE(driver.tap("getHints_invite"));
  auto calls = ctx().share.callsOf("invitSome");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args["appLink"], ctx().config.get("links.inviteAppLinkUrl"));
  EXPECT_EQ(ctx().settings.getInt(app_settings::invitationsAttempts), 1);
  // The event name ends in the attempt number, here the first.
  EXPECT_TRUE(ctx().recorder.hasEverOccured("inviteAwarded1"));
  driver.advance(6100);
  // At 11 solved the invite is worth 0, so the balance cannot show that the payment ran; the
  // console line does.
  EXPECT_TRUE(saw("Change by:\t0\t ==> newAmount:\t" + std::to_string(coins())));
  EXPECT_EQ(overlayName(), "");
}

TEST_F(GetHints, DownloadOpensTheStoreAndPaysOnce) {
  presetSetting(app_settings::maxSolvedLevelKey, 8);
  presetSetting(app_settings::zelkorAppsListKey, kCrossApps);
  startHere();
  ctx().share.config().installed = {};
  const std::int64_t before = coins();
  open();
  ASSERT_TRUE(driver.tap("getHints_download"));
  ASSERT_EQ(ctx().native.openedUrls().size(), 1u);
  EXPECT_EQ(ctx().native.openedUrls()[0], "https://example.com/store/android/other");
  // Two marks are left: this event holds back downloads for 172,800 s, and the setting below rules
  // out this one app for good.
  EXPECT_TRUE(ctx().recorder.hasEverOccured("gotDownloadAwardRecently"));
  EXPECT_EQ(ctx().settings.get("gotcrs_aw_other_app"), true);
  driver.advance(6100);
  EXPECT_EQ(coins(), before + 5);
}

TEST_F(GetHints, RamadanGiftPaysAtOnceOncePerLocalDate) {
  // Ten seconds before midnight: the openings and the pause between them take 5.1 s in all, so the
  // second look at the rows still falls on 5 June.
  setLocal(2017, 6, 5, 23, 59, 50);
  startHere();
  ctx().share.config().installed = {};
  const std::int64_t before = coins();
  open();  // the clock moves 2.5 s
  // Day 10 is 5 days of May plus 5 of June.
  ASSERT_EQ(text("ramadan"), "هدية 10 رمضان");
  ASSERT_TRUE(driver.tap("getHints_ramadan"));
  // Checked with no time advanced: this gift is paid by the tap, not six seconds later like the
  // others.
  EXPECT_EQ(coins(), before + 2);
  // The date in the key has no leading zeros, and a key written in another form would not be
  // found.
  EXPECT_TRUE(ctx().recorder.hasEverOccured("ramdan_award2017-6-5"));
  driver.advance(100);
  EXPECT_EQ(overlayName(), "");

  // Taken today; after midnight it is offered again.
  open();
  EXPECT_EQ(rows(), std::vector<std::string>{});
  driver.back();
  driver.advance(100);
  // Moves only the wall clock, to about 00:59 on 6 June, where no gift has been recorded yet.
  loop.setWallSeconds(loop.wallSeconds() + 3600);
  open();
  EXPECT_EQ(text("ramadan"), "هدية 11 رمضان");
}

TEST_F(GetHints, RamadanGiftTappedAfterMidnightIsTheNewDays) {
  setLocal(2017, 6, 5, 23, 59, 0);
  startHere();
  ctx().share.config().installed = {};
  const std::int64_t before = coins();
  open();
  ASSERT_EQ(text("ramadan"), "هدية 10 رمضان");
  // The row was drawn on 5 June and still reads day 10, but the clock is now past midnight when it
  // is tapped.
  loop.setWallSeconds(loop.wallSeconds() + 120);
  ASSERT_TRUE(driver.tap("getHints_ramadan"));
  EXPECT_EQ(coins(), before + 2);
  // The date is taken at the tap, so the gift uses up 6 June and leaves 5 June unmarked.
  EXPECT_TRUE(ctx().recorder.hasEverOccured("ramdan_award2017-6-6"));
  EXPECT_FALSE(ctx().recorder.hasEverOccured("ramdan_award2017-6-5"));
}

TEST_F(GetHints, FriendGiftLeavesForTheReferralScreenAndTheOverlayGoesWithItsHook) {
  syncClock();
  presetSetting(app_settings::maxSolvedLevelKey, 10);
  // Keeps the rate row away, which 10 solved with a synced clock would otherwise bring.
  presetSetting(app_settings::gotRateAward, true);
  startHere();
  ctx().share.config().installed = {};
  ctx().settings.set(app_settings::notil, true);
  // Registered only if the name is still free; a probe screen is enough, since only the arrival
  // matters.
  if (!ctx().scenes.isRegistered("scene_referal"))
    ctx().scenes.registerScene("scene_referal", [this] { return std::make_unique<testing_support::ProbePlay>(&askedFriends); });
  open();
  ASSERT_TRUE(ctx().nav().overlayOnBack);
  ASSERT_TRUE(driver.tap("getHints_friendGift"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_referal");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(driver.find("getHintsPanel"), nullptr);
  // The hook belongs to the overlay and must go with it, or the back key would be handed to an
  // overlay that is no longer there.
  EXPECT_FALSE(ctx().nav().overlayOnBack);
}

TEST_F(GetHints, CloseIconAfterASecondAndTheBackKey) {
  startHere();
  // Opened directly, because open() would run past the fade-in that this test measures.
  openOverlay("overlay_gethints", Json::object(), true);
  driver.advance(900);
  EXPECT_FALSE(driver.tap("getHintsClose"));  // not yet faded in
  driver.advance(300);
  ASSERT_TRUE(driver.tap("getHintsClose"));
  // 49 ms and then 2 more bracket the 50 ms hide.
  driver.advance(49);
  EXPECT_EQ(overlayName(), "overlay_gethints");
  driver.advance(2);
  EXPECT_EQ(overlayName(), "");

  open();
  EXPECT_TRUE(saw("Plugin:\tanalytics.sendEvent\t{\"category\":\"report_once\",\"action\":\"OpenedGetHintsOverlay\","
                  "\"label\":\"OpenedGetHintsOverlay\"}"));
  // The back key closes the overlay through its hook after the same short hide, and the hook is
  // cleared afterwards.
  driver.back();
  driver.advance(60);
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(scene(), "probe");  // the key went no further
  EXPECT_FALSE(ctx().nav().overlayOnBack);
}

}  // namespace
