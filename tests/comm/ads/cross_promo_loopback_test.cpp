// Registration and the apps list against a real HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include <algorithm>

#include "comm/ads/cross_promo.hpp"
#include "platform/testing/loopback_server.hpp"
#include "support/temp_dir.hpp"

using plat::testing::LoopbackServer;

namespace {
// Keeps settings in memory; a key that was not set reads as null, so the lists start out missing,
// not empty.
class Settings : public comm::SettingsAccess {
 public:
  plat::Json values = plat::Json::object();
  plat::Json get(const std::string& key) const override { return values.contains(key) ? values[key] : plat::Json(); }
  void set(const std::string& key, plat::Json v) override { values[key] = std::move(v); }
};

plat::testing::Route answer(std::string body) {
  plat::testing::Route r;
  r.body = std::move(body);
  return r;
}
}  // namespace

TEST(CrossPromoLoopback, RegistersWithEncodedValuesAndStoresTheLists) {
  testing_support::TempDir dir;
  plat::Files files(dir.path() / "docs", dir.path());
  plat::Console console(false);
  plat::Loop loop;
  // The real curl client is used here, so its answers arrive only while the loop runs below.
  auto http = plat::makeCurlHttp(loop, files);
  LoopbackServer server;
  server.route("/RegisterNewAppInstall", answer("success"));
  server.route("/FetchAppInstalls", answer(R"(["qm3v", "other"])"));
  server.route("/cross/appslist.json",
               answer(R"([{"codeName": "other", "androidURL": "https://s/o", "iosURL": "", "shortTilte": "O"},
                          {"codeName": "next", "androidURL": "https://s/n", "iosURL": "", "shortTilte": "N"}])"));
  comm::eventRecorder recorder(files, console, loop);
  Settings settings;
  plat::BuildConfig config(plat::Json{{"installServerBase", server.url("/")}});
  // A space and an ampersand must both be encoded: "a b&c" becomes a%20b%26c. A bare & would end
  // the deviceId value and start another parameter.
  comm::CrossEnv env{*http, recorder, settings, console, config, "a b&c", true};
  comm::zelkorapps_profile profile(env);
  comm::zelkorapps_cross cross(env, profile);

  profile.registerApp();
  profile.fetchAppsList();
  // This first call finds no stored list and starts the fetch; its result is ignored, and the pick
  // is made by the second call once the list has arrived.
  cross.getCrossAd();
  // The three requests may finish in any order, so the test waits until each has recorded its
  // event, and the searches below do not rely on the order of arrival.
  ASSERT_TRUE(loop.runUntil([&] {
    return recorder.hasEverOccured("prf_registerd_this_app") && recorder.hasEverOccured("prf_fetched") &&
           recorder.hasEverOccured("zelkCross_fetched");
  }));
  auto requests = server.requests();
  EXPECT_NE(std::find(requests.begin(), requests.end(),
                      "/RegisterNewAppInstall?deviceId=a%20b%26c&appCodeName=qm3v"),
            requests.end());
  EXPECT_NE(std::find(requests.begin(), requests.end(), "/FetchAppInstalls?deviceId=a%20b%26c"), requests.end());
  auto pick = cross.getCrossAd();
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->codeName, "next");  // "other" is installed on this device
}
