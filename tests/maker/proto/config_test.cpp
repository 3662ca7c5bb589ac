// The tool's application configuration: the game's screen configuration with the tool's scale text.
#include "maker/proto/config.hpp"

#include <gtest/gtest.h>

namespace proto_test {
namespace {

TEST(ProtoConfig, ContentAreaFollowsTheScreenAndScaleIsLetterBox) {
  auto profile = comm::desktopProfile();
  profile.pixelWidth = 750;
  profile.pixelHeight = 1334;
  maker::proto::config c(profile);
  EXPECT_EQ(c.contentWidth, 800);
  EXPECT_NEAR(c.contentHeight, 800.0 * 1334 / 750, 1e-9);
  EXPECT_EQ(c.scale, "letterBox");
  EXPECT_EQ(c.fps, 30);
  EXPECT_EQ(c.iphoneNotificationTypes, (std::vector<std::string>{"badge", "sound", "alert", "newsstand", "custom"}));
}

}  // namespace
}  // namespace proto_test
