// The two share overlays over a probe play screen: buttons per platform, what each share sends,
// the share image of this showing, and the payments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overlays_support.hpp"
#include "scenes/overlay_askfriends.hpp"
#include "scenes/overlay_finishedpack.hpp"

namespace {

using core::app_settings;
using plat::Json;
using testing_support::OverlayFixture;

struct ShareOverlays : OverlayFixture {
  std::string doc(const std::string& name) { return (files.documentsDir() / name).string(); }
  void openAsk() {
    if (auto p = files.docPath("Q.png")) stage.saveScreen(*p);
    openOverlay("overlay_askfriends");
    driver.settle();
  }
};

TEST_F(ShareOverlays, AskFriendsButtonsPerPlatformAndAnUninstalledOneDoesNothing) {
  startOnProbe();
  ctx().share.config().installed = {"facebook", "twitter", "whatsapp"};
  openAsk();
  driver.advance(1200);
  for (const char* n : {"askFriends_facebook", "askFriends_instagram", "askFriends_twitter", "askFriends_whatsapp"})
    EXPECT_NE(driver.find(n), nullptr) << n;
  EXPECT_DOUBLE_EQ(driver.find("askFriendsPanel")->height(), 1140);
  ASSERT_TRUE(driver.tap("askFriends_instagram"));
  EXPECT_TRUE(shares().empty());
  EXPECT_EQ(ctx().settings.getInt(app_settings::numberOfAskedFriends), 0);

  // Four buttons in a centred row of 100-unit squares 10 apart.
  double x1 = driver.find("askFriends_facebook")->contentBounds().xMin;
  double x4 = driver.find("askFriends_whatsapp")->contentBounds().xMax;
  EXPECT_NEAR(x4 - x1, 430, 0.5);
  EXPECT_NEAR((x1 + x4) / 2, 400, 0.5);
}

TEST_F(ShareOverlays, AskFriendsOnIosHasNoWhatsapp) {
  iOS();
  startOnProbe();
  openAsk();
  driver.advance(300);
  EXPECT_NE(driver.find("askFriends_twitter"), nullptr);
  EXPECT_EQ(driver.find("askFriends_whatsapp"), nullptr);
}

// The first three rewarded shares ever pay 3 each, 3,000 ms later; the overlay stays open.
TEST_F(ShareOverlays, AskFriendsPaysThreeWhileTheCountIsBelowThree) {
  presetSetting(app_settings::numberOfAskedFriends, 1);
  startOnProbe();
  const std::int64_t before = coins();
  openAsk();
  driver.advance(300);
  ASSERT_TRUE(driver.tap("askFriends_facebook"));
  EXPECT_EQ(ctx().settings.getInt(app_settings::numberOfAskedFriends), 2);
  driver.advance(2999);
  EXPECT_EQ(coins(), before);
  driver.advance(1);
  EXPECT_EQ(coins(), before + 3);
  ASSERT_TRUE(driver.tap("askFriends_twitter"));
  ASSERT_TRUE(driver.tap("askFriends_whatsapp"));
  EXPECT_EQ(ctx().settings.getInt(app_settings::numberOfAskedFriends), 3);
  driver.advance(3100);
  EXPECT_EQ(coins(), before + 6);
  EXPECT_EQ(overlayName(), "overlay_askfriends");

  auto s = shares();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_TRUE(s[0]["text"].is_null());
  EXPECT_EQ(s[0]["image"], doc("Q5.png"));
  EXPECT_EQ(s[1]["text"], "من يعرف الحل ؟ " + ctx().settings.shareTextWithLinks);
  EXPECT_EQ(s[2]["network"], "whatsapp");
  EXPECT_EQ(s[2]["text"], "");
  EXPECT_TRUE(saw("Plugin:\tanalytics.sendEvent\t{\"category\":\"share\",\"action\":\"askfriend\",\"label\":\"twitter\"}"));
}

// Q5.png is written 200 ms after the overlay has shown, 450 pixels wide with the screen's shape;
// a share before then sends Q.png, not an earlier showing's Q5.png.
TEST_F(ShareOverlays, AskFriendsSharesThisShowingsImage) {
  startOnProbe();
  files.writeDoc("Q5.png", "an earlier showing's picture");
  openAsk();
  ASSERT_TRUE(driver.tap("askFriends_facebook"));  // the close icon is not up yet; the buttons are
  driver.advance(250);
  ASSERT_TRUE(driver.tap("askFriends_facebook"));
  auto s = shares();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0]["image"], doc("Q.png"));
  EXPECT_EQ(s[1]["image"], doc("Q5.png"));
  auto bmp = plat::ImageCache(files).load("Q5.png", plat::BaseDir::Documents);
  ASSERT_TRUE(bmp);
  EXPECT_NEAR(bmp->width, 450, 1);
  EXPECT_NEAR(bmp->height, 800, 1);
}

TEST_F(ShareOverlays, AskFriendsWithoutAScreenPictureStillOpensAndShares) {
  startOnProbe();
  openOverlay("overlay_askfriends");
  driver.advance(300);
  EXPECT_NE(driver.find("askFriendsPanel"), nullptr);
  ASSERT_TRUE(driver.tap("askFriends_twitter"));
  auto s = shares();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(s[0]["image"].is_null());
  EXPECT_FALSE(files.docExists("Q5.png"));
}

TEST_F(ShareOverlays, BackKeyFollowsCloseable) {
  startOnProbe();
  openOverlay("overlay_askfriends", Json{{"closeable", false}});
  driver.advance(300);
  driver.back();
  driver.advance(100);
  EXPECT_EQ(overlayName(), "overlay_askfriends");
  EXPECT_EQ(scene(), "probe");
  // The close icon closes it whatever closeable says, once it has faded in.
  driver.advance(1000);
  ASSERT_TRUE(driver.tap("askFriendsClose"));
  driver.advance(60);
  EXPECT_EQ(overlayName(), "");
  EXPECT_FALSE(ctx().nav().overlayOnBack);

  openOverlay("overlay_finishedpack", Json{{"levelReached", 20}});
  driver.advance(300);
  driver.back();
  driver.advance(60);
  EXPECT_EQ(overlayName(), "");
  EXPECT_TRUE(saw("Plugin:\tanalytics.sendEvent\t{\"category\":\"report_once\",\"action\":\"OpenedFinishedPackOverlay\","
                  "\"label\":\"OpenedFinishedPackOverlay\"}"));
}

TEST_F(ShareOverlays, FinishedPackTexts) {
  startOnProbe();
  openOverlay("overlay_finishedpack", Json{{"levelReached", 40}});
  driver.advance(300);
  EXPECT_EQ(dynamic_cast<plat::Text*>(driver.find("finishedPackTitle"))->text(), "أنهيت 40 لغز !  أخبر أصدقائك");
  EXPECT_EQ(dynamic_cast<plat::Text*>(driver.find("finishedPackAward"))->text(), "إنشر واحصل على 4 نقاط");
  EXPECT_DOUBLE_EQ(driver.find("finishedPackPanel")->height(), 740);
  EXPECT_EQ(driver.find("finishedPack_whatsapp"), nullptr);
}

// With notil the facebook share is the pack link alone; without, the picture with an empty text.
TEST_F(ShareOverlays, FinishedPackFacebookByRegion) {
  startOnProbe();
  files.writeDoc("reache_40.png", "picture");
  for (bool notil : {true, false}) {
    ctx().settings.set(app_settings::notil, notil);
    openOverlay("overlay_finishedpack", Json{{"levelReached", 40}});
    driver.advance(300);
    ASSERT_TRUE(driver.tap("finishedPack_facebook"));
    driver.advance(100);  // unsynced: it stays open
    EXPECT_EQ(overlayName(), "overlay_finishedpack");
    driver.back();
    driver.advance(100);
  }
  auto s = shares();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0]["text"], ctx().config.get("shortLinkBase") + "qm3v_40");
  EXPECT_TRUE(s[0]["image"].is_null());
  EXPECT_EQ(s[1]["text"], "");
  EXPECT_EQ(s[1]["image"], doc("reache_40.png"));
}

// Synced: one share pays 4 at 8,000 ms and closes the overlay; a second tap inside the 50 ms
// hide neither shares nor pays again. Unsynced: the share goes out, nothing is paid.
TEST_F(ShareOverlays, FinishedPackPaysOncePerShowingWhileSynced) {
  syncClock();
  startOnProbe();
  const std::int64_t before = coins();
  openOverlay("overlay_finishedpack", Json{{"levelReached", 20}});
  driver.advance(300);
  ASSERT_TRUE(driver.tap("finishedPack_twitter"));
  ASSERT_TRUE(driver.tap("finishedPack_instagram"));
  EXPECT_EQ(shares().size(), 1u);
  EXPECT_EQ(shares()[0]["text"], "لعبة رائعة " + ctx().settings.shareTextWithLinks);
  driver.advance(60);
  EXPECT_EQ(overlayName(), "");
  ctx().scenes.gotoScene("other");
  driver.advance(7900);
  EXPECT_EQ(coins(), before);
  driver.advance(100);
  EXPECT_EQ(coins(), before + 4);
  driver.advance(9000);
  EXPECT_EQ(coins(), before + 4);

  // Every showing pays again while synced.
  openOverlay("overlay_finishedpack", Json{{"levelReached", 20}});
  driver.advance(300);
  ASSERT_TRUE(driver.tap("finishedPack_facebook"));
  driver.advance(8100);
  EXPECT_EQ(coins(), before + 8);
}

}  // namespace
