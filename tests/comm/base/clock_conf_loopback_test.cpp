// The clock and the remote configuration against a real HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include "comm/base/global_conf.hpp"
#include "comm/base/network_clock.hpp"
#include "platform/testing/loopback_server.hpp"
#include "support/temp_dir.hpp"

using plat::testing::LoopbackServer;
using plat::testing::Route;

namespace {
Route answer(int status, std::string body) {
  Route r;
  r.status = status;
  r.body = std::move(body);
  return r;
}
}  // namespace

namespace {
// Order matters here: http is built from loop and files, so both come before it, and it is
// destroyed before them.
struct LoopbackTest : ::testing::Test {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Console console{false};
  plat::Loop loop;
  std::unique_ptr<plat::Http> http = plat::makeCurlHttp(loop, files);
  LoopbackServer server;
};
}  // namespace

TEST_F(LoopbackTest, ClockSyncsFromADateHeaderInAnyCaseAndAnyStatus) {
  server.setDateHeaderName("date");
  server.setDate("Tue, 05 Mar 2024 12:00:00 GMT");
  server.route("/time", answer(404, "not here"));
  comm::NetworkClock clock(*http, loop, console, server.url("/time"));
  clock.sync();
  // The answer crosses a real socket, so the test runs the loop until the clock reports the sync
  // instead of assuming one pass is enough.
  ASSERT_TRUE(loop.runUntil([&] { return clock.isSynced(); }));
  // 90.5 seconds after 12:00:00 is 12:01:30.5, so the minute carries and the half second is kept.
  loop.advance(90500);
  auto t = clock.UTCTime();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->hour, 12);
  EXPECT_EQ(t->minute, 1);
  EXPECT_DOUBLE_EQ(t->second, 30.5);
}

TEST_F(LoopbackTest, ClockStaysUnsyncedWithoutAUsableDate) {
  for (std::optional<std::string> date : {std::optional<std::string>(), std::optional<std::string>("garbled")}) {
    // A server for each round starts its hit count at zero, which lets the wait below look for
    // exactly one hit.
    LoopbackServer own;
    own.setDate(date);
    own.route("/time", answer(200, "ok"));
    comm::NetworkClock clock(*http, loop, console, own.url("/time"));
    console.clear();
    clock.forceSync();
    // The hit alone is too early, since the server counts it before the client has dealt with the
    // answer. Waiting for idle sources and then running what is ready makes the negative check
    // below meaningful.
    ASSERT_TRUE(loop.runUntil([&] { return own.hits("/time") == 1 && !loop.sourcesBusy(); }));
    loop.runReady();
    EXPECT_FALSE(clock.isSynced());
  }
  // A connection failure never syncs the clock, so the logged error is the sign to wait for.
  comm::NetworkClock clock(*http, loop, console, "http://127.0.0.1:1/");
  clock.sync();
  ASSERT_TRUE(loop.runUntil([&] { return console.contains("NetworkClock: Network error!"); }));
}

TEST_F(LoopbackTest, ConfigurationIsDownloadedCachedAndKeptOnBadAnswers) {
  comm::eventRecorder recorder(files, console, loop);
  server.route("/getremoteconf", answer(200, R"({"ExpiresInHours": "24", "maddict_enabled": "true"})"));
  {
    comm::zelkorGlobalConf conf(*http, files, console, recorder, server.url("/getremoteconf"));
    conf.refresh();
    // The refresh is recorded once the answer has been stored, so this wait also covers the cache
    // that the next block reads.
    ASSERT_TRUE(loop.runUntil([&] { return recorder.hasEverOccured("CONF_LAST_REFRESH"); }));
    EXPECT_TRUE(conf.isOn("maddict_enabled"));
  }
  // A later run reads the cache; within the expiry nothing is asked.
  loop.advance(3600 * 1000);
  {
    comm::zelkorGlobalConf conf(*http, files, console, recorder, server.url("/getremoteconf"));
    EXPECT_TRUE(conf.isOn("maddict_enabled"));
    conf.refresh();
    EXPECT_TRUE(console.contains("GlobalConf: up to date."));
    EXPECT_EQ(server.hits("/getremoteconf"), 1u);
  }
  // Stale, and the server answers with something that is not a JSON object: the cache stays.
  loop.advance(24 * 3600 * 1000);
  // One hour and then 24 more make the cache 25 hours old against an expiry of 24. A refused
  // answer records no refresh, so the cache is still stale in each following round and the server
  // is asked again.
  for (const char* bad : {"[1,2]", "<html>oops</html>", "", "42"}) {
    server.route("/getremoteconf", answer(200, bad));
    comm::zelkorGlobalConf conf(*http, files, console, recorder, server.url("/getremoteconf"));
    // The server is shared by all rounds, so the wait compares with the count before this refresh.
    auto before = server.hits("/getremoteconf");
    conf.refresh();
    ASSERT_TRUE(loop.runUntil([&] { return server.hits("/getremoteconf") > before && !loop.sourcesBusy(); }));
    loop.runReady();
    EXPECT_TRUE(conf.isOn("maddict_enabled")) << bad;
  }
  // The only recorded refresh is the first download; the four refused answers add none.
  EXPECT_EQ(recorder.timesOccured("CONF_LAST_REFRESH"), 1);
  // The server address must not reach the log, whether the download worked or not.
  for (const auto& line : console.lines()) EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
}
