// The shell driven as the platform would: key, application and notification events, the clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/board/syls_holder.hpp"
#include "support/game_fixture.hpp"

namespace {

using plat::Json;
using testing_support::GameFixture;
using testing_support::ProbeScene;

// Name under which the recorder keeps fullscreen advert requests. EntranceAdvertGate reads both
// its count and the age of its last record.
constexpr const char* kRequested = "fullscreenAdRequested";

// Adds two probe scenes that both report into probeParams, so a test can tell which parameters a
// scene change carried whichever of the two it ends on.
struct ShellTest : GameFixture {
  Json probeParams;
  // start() has to come first, since the scenes are registered on the context of the running game.
  // The last 600 ms let the change to the probe finish, so a test begins with no change under way.
  void startOnProbe() {
    start();
    ctx().scenes.registerScene("probe", [this] { return std::make_unique<ProbeScene>(&probeParams); });
    ctx().scenes.registerScene("other", [this] { return std::make_unique<ProbeScene>(&probeParams); });
    toMenu();
    ctx().scenes.gotoScene("probe");
    driver.settle();
    driver.advance(600);
  }
};

// A breadcrumb, on the console or in the crash-report plug-in's call line.
bool crumbIn(const plat::Console& console, const std::string& text) {
  // The first form must be the whole line, the second may sit anywhere in a call line. The text
  // goes into the second pattern unescaped, so a crumb holding a quote or a backslash would be
  // found only in the first form.
  for (const auto& l : console.lines())
    if (l == "F: " + text || l.find("\"text\":\"F: " + text + "\"") != std::string::npos) return true;
  return false;
}

TEST_F(ShellTest, StartsOnTheSplashAndReachesTheMenuAtThreeAndAHalfSeconds) {
  start();
  EXPECT_EQ(scene(), "scene_splash");
  EXPECT_TRUE(ctx().storyListLoaded());
  EXPECT_FALSE(ctx().storyList().empty());
  // One millisecond short of the limit, nothing may have begun. The next single millisecond makes
  // 3500 and starts the change, which pins the delay exactly; the scene's name becomes the menu's
  // only during the 400 ms after that.
  driver.advance(3499);
  EXPECT_EQ(scene(), "scene_splash");
  EXPECT_FALSE(ctx().scenes.isChanging());
  driver.advance(1);
  EXPECT_TRUE(ctx().scenes.isChanging());
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_mm");
  EXPECT_TRUE(saw("Plugin:\tanalytics.sendEvent\t{\"category\":\"report_once\",\"action\":\"OpenedSplash\","
                  "\"label\":\"OpenedSplash\"}"));
  // The splash is gone once the menu is shown.
  driver.advance(100);
  EXPECT_EQ(ctx().scenes.find("scene_splash"), nullptr);
}

TEST_F(ShellTest, StartUpStepsInOrder) {
  start();
  EXPECT_TRUE(sound.ambient());
  EXPECT_TRUE(ctx().native.statusBarHidden());
  // The clock is asked at once; the rewarded videos pay two coins.
  EXPECT_EQ(http.count(ctx().config.get("timeSourceUrl")), 1u);
  // Read after start-up, so that only the video's reward can make the difference of two.
  std::int64_t before = ctx().coins.coins();
  ctx().ads.unitySdk.script.videoAvailable = true;
  ctx().ads.videos->show();
  driver.advance(10000);
  // An advert may still cover the screen after the first ten seconds; the coins are compared only
  // after it has had twenty.
  if (ctx().presenter.covering()) driver.advance(10000);
  EXPECT_EQ(ctx().coins.coins(), before + 2);
  EXPECT_TRUE(saw("Add Some coins!"));
}

// The back-key chain, step by step: the first taker wins.
TEST_F(ShellTest, BackKeyChain) {
  startOnProbe();
  plat::Navigation& nav = ctx().nav();

  // 1: an advert on screen takes the key.
  ctx().presenter.showFullscreen("admob", "unit", [] {});
  // Set from the first step on, so that a key slipping past any of the takers below would leave
  // the probe and fail the scene check.
  nav.returnTo = "other";
  driver.back();
  EXPECT_FALSE(ctx().presenter.covering());
  EXPECT_TRUE(crumbIn(console, "onBack fullscreenAds.onBackPressed"));
  EXPECT_EQ(scene(), "probe");

  // 2: backDisabled swallows it.
  nav.backDisabled = true;
  driver.back();
  // Twice the 150 ms slide of step 6: a change begun by mistake would be over by now and show in
  // the scene's name.
  driver.advance(300);
  EXPECT_EQ(scene(), "probe");
  nav.backDisabled = false;

  // 3: the overlay's hook.
  int overlayCalls = 0;
  nav.overlayOnBack = {[&] { return ++overlayCalls, true; }, 0};
  driver.back();
  driver.advance(300);
  EXPECT_EQ(overlayCalls, 1);
  EXPECT_TRUE(crumbIn(console, "onBack overlayOnBack"));
  EXPECT_EQ(scene(), "probe");
  // Emptied by hand, or the hook would still stand before onBack and could take the keys of the
  // next step.
  nav.overlayOnBack.clear();

  // 4: onBack true keeps it; false is called once, cleared, and the key goes on.
  int onBackCalls = 0;
  bool take = true;
  // The hook reads take by reference, so the same hook keeps the first key and lets the second one
  // through.
  nav.onBack = {[&] { return ++onBackCalls, take; }, 0};
  driver.back();
  driver.advance(300);
  EXPECT_EQ(onBackCalls, 1);
  EXPECT_EQ(scene(), "probe");
  take = false;
  nav.returnParams = plat::SceneParams{Json{{"level", 7}}, {}};
  // One press does two things here: the hook answers false and is dropped, then the same key goes
  // on to returnTo. The count of 2 shows that the hook was asked first.
  driver.back();
  EXPECT_EQ(onBackCalls, 2);
  EXPECT_FALSE(nav.onBack);

  // 6: to returnTo, sliding right over 150 ms, with the parameters, which are then cleared.
  EXPECT_TRUE(ctx().scenes.isChanging());
  EXPECT_TRUE(crumbIn(console, "onBack gotoScene other"));
  // The change must still run at 149 ms and be over at 150, so a slower or faster slide fails on
  // one side or the other.
  driver.advance(149);
  EXPECT_TRUE(ctx().scenes.isChanging());
  driver.advance(1);
  EXPECT_FALSE(ctx().scenes.isChanging());
  EXPECT_EQ(scene(), "other");
  EXPECT_EQ(probeParams, (Json{{"level", 7}}));
  EXPECT_FALSE(nav.returnParams);

  // The released key ("up") is not the app's; during a change the key is dropped.
  stage.key("back", false);
  driver.settle();
  nav.returnTo = "probe";
  // A 400 ms fade leaves room to press the key in the middle of the change. The 600 ms afterwards
  // outlast it, so a key that was kept for later instead of dropped would have had time to act.
  ctx().scenes.gotoScene("probe", {plat::SceneEffect::Fade, 400, {}});
  driver.settle();
  ASSERT_TRUE(ctx().scenes.isChanging());
  driver.back();
  driver.advance(600);
  EXPECT_EQ(scene(), "probe");
  EXPECT_FALSE(ctx().native.exitRequested());

  // 5: no returnTo quits.
  nav.returnTo.reset();
  driver.back();
  EXPECT_TRUE(ctx().native.exitRequested());
}

TEST_F(ShellTest, EscapeNamesAreTheBackKeyToo) {
  start();
  toMenu();
  // The flag true means pressed; the back-key test sends false for the release. On the menu
  // nothing takes the key, so the exit request proves that this name reached the same chain.
  stage.key("escape", true);
  driver.settle();
  EXPECT_TRUE(ctx().native.exitRequested());
}

// The entrance advert at start and resume: maxSolved at least 3, no request in the last 180 s and
// no suspend in the last 120 s (a record exactly that old still counts as recent).
TEST_F(ShellTest, EntranceAdvertGate) {
  // Written before start(), because the gate is already asked during start-up. Two is the highest
  // value that must still be refused.
  presetSetting("maxSolvedLevelKey", 2);
  start();
  EXPECT_EQ(ctx().recorder.timesOccured(kRequested), 0);
  // Ends the first run, so that the next start() goes through the gate again with the new setting.
  // The recorder is fetched anew below, as it belongs to the running game.
  app.reset();

  presetSetting("maxSolvedLevelKey", 3);
  start();
  auto& rec = ctx().recorder;
  EXPECT_EQ(rec.timesOccured(kRequested), 1);
  // The request at start only loads the advert; showing it is a separate call that must not have
  // come yet.
  EXPECT_FALSE(ctx().ads.admobSdk.callsOf("loadFullscreen").empty() &&
               ctx().ads.admobSdk.callsOf("showFullscreen").empty());

  struct Case {
    double away;       // seconds between suspend and resume
    bool shown;
  };
  // Each resume comes 200 s after the previous request, so only the suspend window decides.
  for (Case c : {Case{100, false}, Case{120, false}, Case{121, true}}) {
    SCOPED_TRACE(c.away);
    // The wall clock moves 200 s in each round, split around the suspend: for 121 it is 79 s
    // before and 121 s after. The first two rounds request nothing, so the last request is 200,
    // 400 and then 600 s old, always beyond the 180 s limit.
    loop.setWallSeconds(loop.wallSeconds() + 200 - c.away);
    driver.appEvent(plat::AppEvent::Suspend);
    loop.setWallSeconds(loop.wallSeconds() + c.away);
    std::int64_t before = rec.timesOccured(kRequested);
    driver.appEvent(plat::AppEvent::Resume);
    EXPECT_EQ(rec.timesOccured(kRequested), before + (c.shown ? 1 : 0));
  }
  // A request exactly 180 s old still counts as recent (the suspend is 130 s old by then).
  ASSERT_EQ(rec.lastOccur(kRequested), 0);
  loop.setWallSeconds(loop.wallSeconds() + 50);
  driver.appEvent(plat::AppEvent::Suspend);
  loop.setWallSeconds(loop.wallSeconds() + 130);
  std::int64_t before = rec.timesOccured(kRequested);
  driver.appEvent(plat::AppEvent::Resume);
  EXPECT_EQ(rec.timesOccured(kRequested), before);
  EXPECT_TRUE(crumbIn(console, "app event applicationResume"));
  EXPECT_TRUE(crumbIn(console, "app event applicationSuspend"));
}

TEST_F(ShellTest, ResumeSyncsTheClockOnlyWhileUnsynced) {
  start();
  const std::string url = ctx().config.get("timeSourceUrl");
  driver.advance(100);
  ASSERT_EQ(http.count(url), 1u);  // no answer: not synced
  driver.appEvent(plat::AppEvent::Resume);
  driver.advance(100);
  EXPECT_EQ(http.count(url), 2u);
  // Only the Date header matters, the body is empty. The third resume sends the request that gets
  // this answer; the fourth finds the clock synced and sends none, which leaves the count at 3.
  http.respond(url, 200, "", {{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}});
  driver.appEvent(plat::AppEvent::Resume);
  driver.advance(100);
  ASSERT_TRUE(ctx().clock.isSynced());
  driver.appEvent(plat::AppEvent::Resume);
  driver.advance(100);
  EXPECT_EQ(http.count(url), 3u);
}

TEST(RegionFlag, Table) {
  struct Case {
    bool ios;
    std::optional<Json> country;
    bool notil;
  };
  // The platform decides how the country is read. On iOS "425", "0", empty and absent give false,
  // as does the number 425, while other text such as "abc" gives true. On Android the comparison
  // minds case: "il" gives false, "IL" true.
  const Case cases[] = {
      {true, Json("425"), false}, {true, Json("0"), false},  {true, Json(""), false},   {true, std::nullopt, false},
      {true, Json("424"), true},  {true, Json("abc"), true}, {true, Json(425), false},  {false, Json("il"), false},
      {false, Json(""), false},   {false, std::nullopt, false}, {false, Json("sa"), true}, {false, Json("IL"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country ? plat::dumpJson(*c.country) : "none");
    EXPECT_EQ(scenes::notilFor(c.ios, c.country), c.notil) << (c.ios ? "iOS" : "Android");
  }
}

TEST_F(ShellTest, RegionFlagIsStoredAtStart) {
  // Preset to the opposite value, so that true can only have been written during this start.
  presetSetting("nojkey", false);
  start();
  EXPECT_TRUE(ctx().settings.getBool("nojkey"));  // the stand-in reports "sa"
}

TEST_F(ShellTest, UpdatePromptOnlyForANewerRelease) {
  Json values = plat::BuildConfig::loadDefault().values();
  // The installed release is fixed at 12 before start(), so 13 is newer and 12 is not.
  values["appVersionCode"] = 12;
  options.config = plat::BuildConfig(values);
  start();
  struct Case {
    Json payload;
    bool prompts;
  };
  // The number may come as a number or as plain digits. A leading space, other text, a boolean, an
  // object or no number at all gives no prompt, and neither does a type that is not the expected
  // text.
  const Case cases[] = {
      {{{"type", "new release"}, {"releaseNumber", 13}}, true},
      {{{"type", "new release"}, {"releaseNumber", "13"}, {"dialogBody", "نسخة جديدة"}}, true},
      {{{"type", "new release"}, {"releaseNumber", 12}}, false},
      {{{"type", "new release"}, {"releaseNumber", "abc"}}, false},
      {{{"type", "new release"}, {"releaseNumber", " 13"}}, false},
      {{{"type", "new release"}}, false},
      {{{"type", "new release"}, {"releaseNumber", true}}, false},
      {{{"type", "new release"}, {"releaseNumber", Json::object()}}, false},
      {{{"type", 5}, {"releaseNumber", 13}}, false},
      {{{"type", "local_clue_solution"}, {"releaseNumber", 13}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::dumpJson(c.payload));
    ctx().notifications.deliverRemote(c.payload);
    driver.settle();
    // The count is exact because each prompt is answered at the end of its round, which takes it
    // off the list before the next payload comes.
    ASSERT_EQ(ctx().native.alerts().size(), c.prompts ? 1u : 0u);
    if (!c.prompts) continue;
    const auto& alert = ctx().native.alerts().front();
    EXPECT_EQ(alert.title, "يتوفر تحديث للتطبيق");
    EXPECT_EQ(alert.message, plat::jget::str(c.payload, "dialogBody")
                                 .value_or("يحوي تحسينات وإضافات. هل تريد التحدث الان ؟"));
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"لاحقا", "نعم"}));
    // Buttons count from 1, so this is the second one, the consent that opens the application's
    // page. Two of the payloads prompt, hence two opened addresses at the end.
    ctx().native.answerAlert(2);
    driver.settle();
  }
  EXPECT_TRUE(saw("notification update my release\t12\tlatest release\t13"));
  ASSERT_EQ(ctx().native.openedUrls().size(), 2u);
  EXPECT_EQ(ctx().native.openedUrls()[0], ctx().settings.getString("appPageLink"));
}

TEST_F(ShellTest, LaunchNotificationIsHandledBeforeTheRegionFlag) {
  options.launchArgs["notification"] = Json{{"type", "local"}, {"custom", {{"type", "local_clue_solution"}}}};
  start();
  const auto& lines = console.lines();
  auto note = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("notification: ", 0) == 0; });
  auto region = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("SharePlugin:\tdostuff", 0) == 0; });
  // Both lines must exist before their places are compared: a missing region line would give
  // end(), which lies behind any note and would pass the last check.
  ASSERT_NE(note, lines.end());
  ASSERT_NE(region, lines.end());
  EXPECT_LT(note - lines.begin(), region - lines.begin());
}

TEST_F(ShellTest, PushRegistrationOnAnIosDeviceRecordsAndNeverPrintsTheToken) {
  options.device.model = "iPhone10,1";
  start();
  driver.advance(10);
  EXPECT_TRUE(ctx().notifications.pushRegistered());
  EXPECT_TRUE(ctx().recorder.hasEverOccured("notifications_permission_obtained"));
  // The whole console is searched, since a token could slip out through any logger. The check
  // after the loop makes sure a notification line was printed at all, so the search does not pass
  // on silence.
  for (const auto& l : console.lines()) EXPECT_EQ(l.find("standin-"), std::string::npos) << l;
  EXPECT_TRUE(sawPrefix("notification: "));
}

TEST_F(ShellTest, TestSceneTogglesItsLamp) {
  start();
  toMenu();
  ctx().scenes.gotoScene("scene_test");
  driver.advance(600);
  auto* lamp = ctx().scenes.currentScene()->view().findByName("testLamp");
  ASSERT_NE(lamp, nullptr);
  // Reads the lamp afresh on each call through the one pointer found above, so the lamp must stay
  // the same object across both taps.
  auto isOn = [&] { return dynamic_cast<core::hintButton*>(lamp)->isOn; };
  EXPECT_FALSE(isOn());
  ASSERT_TRUE(driver.tap("testSquare"));
  EXPECT_TRUE(isOn());
  ASSERT_TRUE(driver.tap("testSquare"));
  EXPECT_FALSE(isOn());
}

}  // namespace
