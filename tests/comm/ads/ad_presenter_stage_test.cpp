#include "comm/ads/ad_presenter_stage.hpp"

#include <gtest/gtest.h>

#include "comm/ads/ad_services.hpp"
#include "platform/display/headless.hpp"
#include "support/headless_stage.hpp"

using namespace comm;

namespace {
struct PresenterTest : testing_support::HeadlessStage {
  plat::Random random{5};
  StageAdPresenter presenter{stage};
};
}  // namespace

TEST_F(PresenterTest, FullscreenPlaceholderClosesByButtonOrBack) {
  int closed = 0;
  presenter.showFullscreen("admob", "unit", [&] { ++closed; });
  EXPECT_TRUE(presenter.covering());
  ASSERT_NE(stage.root().findByName("adFullscreen"), nullptr);
  ASSERT_TRUE(driver.tap("adClose"));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(stage.root().findByName("adFullscreen"), nullptr);
  presenter.showFullscreen("admob", "unit", [&] { ++closed; });
  EXPECT_TRUE(presenter.backPressed());
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(presenter.covering());
  EXPECT_FALSE(presenter.backPressed());
}

TEST_F(PresenterTest, VideoCountsDownThenPaysOnceThroughTheSdk) {
  AdSdkStandIn sdk("unityads", loop, console);
  sdk.setPresenter(&presenter);
  int rewards = 0;
  sdk.start(plat::Json::array(), [&] { ++rewards; });
  sdk.show(plat::Json::array({"rewardedVideo"}));
  ASSERT_NE(stage.root().findByName("adVideo"), nullptr);
  // Stops half a second before the countdown ends; the next step goes half a second past it, so
  // the reward must fall in between.
  driver.advance(StageAdPresenter::kVideoSeconds * 1000 - 500);
  EXPECT_EQ(rewards, 0);
  driver.advance(1000);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(stage.root().findByName("adVideo"), nullptr);
  // Closed early with the back key: no reward.
  sdk.show(plat::Json::array({"rewardedVideo"}));
  driver.advance(1000);
  EXPECT_TRUE(presenter.backPressed());
  // Time runs on after the close to show that no late reward follows from the countdown.
  driver.advance(10000);
  EXPECT_EQ(rewards, 1);
}

TEST_F(PresenterTest, BannerStripShowsAndHides) {
  presenter.showBanner("admob", "unit", "bottom");
  auto* banner = stage.root().findByName("adBanner");
  ASSERT_NE(banner, nullptr);
  // y grows downwards, so a bottom strip has its upper edge within the last 110 units.
  EXPECT_GT(banner->contentBounds().yMin, stage.contentHeight() - 110);
  presenter.hideBanner("maddict");  // another network's hide leaves it
  EXPECT_NE(stage.root().findByName("adBanner"), nullptr);
  presenter.hideBanner("admob");
  EXPECT_EQ(stage.root().findByName("adBanner"), nullptr);
}
