// The headless driver with real network on the simulated clock.
#include <optional>

#include "fixture.hpp"
#include "platform/base/http.hpp"
#include "platform/testing/loopback_server.hpp"

namespace display_test {

struct HeadlessNetwork : StageFixture {
  plat::testing::LoopbackServer server;
  std::unique_ptr<plat::Http> http = plat::makeCurlHttp(loop, files);
};

TEST_F(HeadlessNetwork, AnswersLandBeforeTheClockMovesOnlyWhenAsked) {
  plat::testing::Route ok;
  ok.body = "ok";
  server.route("/a", ok);
  std::optional<std::int64_t> at;
  http->get(server.url("/a"), [&](const plat::HttpResponse& r) {
    EXPECT_EQ(r.body, "ok");
    at = loop.nowMs();
  });
  driver.advance(100);
  EXPECT_FALSE(at);  // the default: the driver never waits for the network

  driver.setNetworkWait(3000);
  driver.advance(100);
  ASSERT_TRUE(at);
  EXPECT_EQ(*at, 100);  // answered at the first frame after the wait was allowed

  // A held answer: the wait gives up after its real time and the clock goes on.
  plat::testing::Route held;
  held.body = "late";
  held.hold = true;
  server.route("/held", held);
  driver.setNetworkWait(50);
  bool late = false;
  http->get(server.url("/held"), [&](const plat::HttpResponse&) { late = true; });
  driver.advance(66);
  EXPECT_FALSE(late);
  EXPECT_EQ(loop.nowMs(), 266);
  server.releaseAll();
  driver.setNetworkWait(3000);
  driver.advance(33);
  EXPECT_TRUE(late);
}

}  // namespace display_test
