/*
 * Checks how this app registers its install, keeps the list of installed apps and chooses another
 * app to promote. Answers are queued in a scripted HTTP client and delivered when the loop runs,
 * and the requested addresses are kept for comparison. Recorded events hold back repeated
 * requests: a success stops further registration, and a fetched list of installed apps is reused
 * for a week. The promotion takes the first suitable entry of the stored list, passing over apps
 * that are installed or already marked in the settings.
 */
#include "comm/ads/cross_promo.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "support/hostile_json.hpp"
#include "support/temp_dir.hpp"

using namespace comm;
using plat::Json;

namespace {
// Answers queued by the test, delivered on a later turn of the loop.
class ScriptedHttp : public plat::Http {
 public:
  explicit ScriptedHttp(plat::Loop& loop) : loop_(loop) {}
  std::vector<std::string> urls;
  std::deque<plat::HttpResponse> answers;
  // The answer is taken from the queue at the time of the request, so answers go to requests in
  // order; an empty queue gives an error. The callback is posted and not run here, which leaves
  // time to destroy the caller first.
  plat::RequestId get(const std::string& url, std::function<void(const plat::HttpResponse&)> done) override {
    urls.push_back(url);
    plat::HttpResponse r;
    if (answers.empty()) {
      r.isError = true;
    } else {
      r = answers.front();
      answers.pop_front();
    }
    loop_.post([r, done] { done(r); });
    // urls already holds this request, so ids start at 1.
    return urls.size();
  }
  plat::RequestId download(const std::string&, const std::string&, plat::DownloadOptions,
                           std::function<void(const plat::DownloadEvent&)>) override {
    return 0;
  }
  void cancel(plat::RequestId) override {}
  void answer(long status, std::string body) {
    plat::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    answers.push_back(r);
  }

 private:
  plat::Loop& loop_;
};

class MapSettings : public SettingsAccess {
 public:
  Json values = Json::object();
  Json get(const std::string& key) const override {
    if (values.contains(key)) return values[key];
    // These two keys default to an empty list and others to null, which lets the tests read a list
    // before anything is stored.
    if (key == "appsListKey" || key == "zelkorAppsListKey") return Json::array();
    return nullptr;
  }
  void set(const std::string& key, Json v) override { values[key] = std::move(v); }
};

struct CrossTest : ::testing::Test {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Console console{false};
  plat::Loop loop;
  ScriptedHttp http{loop};
  eventRecorder recorder{files, console, loop};
  MapSettings settings;
  plat::BuildConfig config{Json{{"installServerBase", "http://install.test/"}, {"crossRestrictedCodeName", "rst"}}};
  // Members are built in the order they are declared, so what env, profile and cross are given has
  // to come before them.
  CrossEnv env{http, recorder, settings, console, config, "dev id/1", true};
  zelkorapps_profile profile{env};
  zelkorapps_cross cross{env, profile};
};
}  // namespace

TEST_F(CrossTest, RegistrationNeedsExactlySuccessAndIsPercentEncoded) {
  // The trailing line break makes this a different text, so the event is not recorded and the next
  // call sends a second request.
  http.answer(200, "success\n");
  profile.registerApp();
  loop.runReady();
  ASSERT_EQ(http.urls.size(), 1u);
  EXPECT_EQ(http.urls[0], "http://install.test/RegisterNewAppInstall?deviceId=dev%20id%2F1&appCodeName=qm3v");
  EXPECT_FALSE(recorder.hasEverOccured("prf_registerd_this_app"));
  http.answer(200, "success");
  profile.registerApp();
  loop.runReady();
  EXPECT_TRUE(recorder.hasEverOccured("prf_registerd_this_app"));
  profile.registerApp();
  EXPECT_EQ(http.urls.size(), 2u);
  EXPECT_TRUE(console.contains("app already registered"));
  for (const auto& l : console.lines()) EXPECT_EQ(l.find("dev id"), std::string::npos) << l;
}

TEST_F(CrossTest, InstalledListIsFetchedWeeklyAndOnlyAListIsStored) {
  loop.setWallSeconds(1e6);
  http.answer(200, R"({"not": "a list"})");
  profile.fetchAppsList();
  loop.runReady();
  EXPECT_EQ(profile.getAppsList(), Json::array());
  EXPECT_FALSE(recorder.hasEverOccured("prf_fetched"));
  http.answer(200, R"(["abc", "qm3v"])");
  profile.fetchAppsList();
  loop.runReady();
  EXPECT_EQ(profile.getAppsList(), Json::parse(R"(["abc", "qm3v"])"));
  // Six days after the fetch the stored list is still used; eight days is past the week of 604800
  // seconds, so a third request goes out.
  loop.setWallSeconds(1e6 + 6 * 86400);
  profile.fetchAppsList();
  EXPECT_EQ(http.urls.size(), 2u);
  loop.setWallSeconds(1e6 + 8 * 86400);
  profile.fetchAppsList();
  EXPECT_EQ(http.urls.size(), 3u);
  settings.values["appsListKey"] = "abc";  // a stored value of another type
  EXPECT_EQ(profile.getAppsList(), Json::array());
}

TEST_F(CrossTest, CrossAdSelection) {
  settings.values["appsListKey"] = Json::array({"inst"});
  settings.values["zelkorAppsListKey"] = Json::parse(R"json([
    {"codeName": "qm3v", "androidURL": "https://s/qm3v", "iosURL": "https://s/i", "shortTilte": "self"},
    {"codeName": "inst", "androidURL": "https://s/inst", "iosURL": "https://s/i", "shortTilte": "installed"},
    {"codeName": 5, "androidURL": "https://s/n", "iosURL": "https://s/i", "shortTilte": "bad code"},
    {"codeName": "notitle", "androidURL": "https://s/n", "iosURL": "https://s/i"},
    {"codeName": "evil", "androidURL": "javascript:alert(1)", "iosURL": "", "shortTilte": "bad link"},
    {"codeName": "rst", "androidURL": "https://s/rst", "iosURL": "", "shortTilte": "restricted"},
    {"codeName": "kindle", "androidURL": "amzn://apps/android?p=x", "iosURL": "", "shortTilte": "kindle store"},
    {"codeName": "andr", "androidURL": "market://details?id=x", "iosURL": "", "shortTilte": "android only"},
    {"codeName": "andr", "androidURL": "https://s/dup", "iosURL": "https://s/dup", "shortTilte": "again"},
    {"codeName": "last", "androidURL": "https://s/last", "iosURL": "https://s/last", "shortTilte": "last"}
  ])json");
  recorder.record("zelkCross_fetched");  // no fetch in this test
  auto pick = [&] {
    auto r = cross.getCrossAd();
    return r ? r->shortTilte : std::string("none");
  };
  // On Android the first six entries drop out: this app, an installed one, a number as code, no
  // title, a javascript link and a restricted code.
  EXPECT_EQ(pick(), "kindle store");
  settings.values["gotcrs_aw_kindle"] = true;
  EXPECT_EQ(pick(), "android only");
  // This setting lifts the restriction on "rst", which stands ahead of "andr" and so wins.
  settings.values["nojkey"] = true;
  EXPECT_EQ(pick(), "restricted");
  settings.values["gotcrs_aw_rst"] = true;
  // One mark by code name covers both "andr" entries, the https one too.
  settings.values["gotcrs_aw_andr"] = true;
  EXPECT_EQ(pick(), "last");
  // On iOS "evil" carries no mark, and its empty iosURL keeps it out.
  env.isAndroid = false;
  settings.values["gotcrs_aw_last"] = true;
  EXPECT_EQ(pick(), "none");
  EXPECT_TRUE(http.urls.empty());
}

TEST_F(CrossTest, AppsListFetchStoresOnlyDecodedLists) {
  http.answer(200, "<html>");
  EXPECT_FALSE(cross.getCrossAd());
  loop.runReady();
  EXPECT_TRUE(console.contains("fetchZelkorAppsList error"));
  http.answer(404, "[]");
  cross.getCrossAd();
  loop.runReady();
  // Too deep or too large to keep inside the settings, though each would parse on its own.
  for (std::string body : {"[{\"codeName\":\"x\",\"more\":" + testing_support::deepJson() + "}]",
                           "[{\"codeName\":\"x\",\"more\":" + testing_support::deepJson(plat::kMaxJsonDepth - 2) + "}]",
                           "[\"" + std::string(300 * 1024, 'x') + "\"]"}) {
    http.answer(200, body);
    cross.getCrossAd();
    loop.runReady();
  }
  // Five bad answers leave four such lines, as one of the refusals does not write this exact text.
  // The refusals leave the event unrecorded, which is why the calls above keep sending new
  // requests.
  EXPECT_EQ(std::count(console.lines().begin(), console.lines().end(), "fetchZelkorAppsList error"), 4);
  EXPECT_FALSE(recorder.hasEverOccured("zelkCross_fetched"));
  http.answer(200, R"([{"codeName": "x", "androidURL": "https://s/x", "iosURL": "", "shortTilte": "X"}])");
  cross.getCrossAd();
  loop.runReady();
  EXPECT_EQ(http.urls.back(), "http://install.test/cross/appslist.json");
  EXPECT_TRUE(recorder.hasEverOccured("zelkCross_fetched"));
  EXPECT_EQ(cross.getCrossAd()->codeName, "x");
}

TEST_F(CrossTest, AnswerAfterTheObjectIsGoneIsDropped) {
  http.answer(200, "success");
  {
    zelkorapps_profile shortLived(env);
    shortLived.registerApp();
  }
  // The scripted client still runs the callback, so the callback itself has to notice that its
  // profile is gone and record nothing.
  loop.runReady();
  EXPECT_FALSE(recorder.hasEverOccured("prf_registerd_this_app"));
}
