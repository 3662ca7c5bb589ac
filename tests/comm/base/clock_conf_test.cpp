/*
 * The clock and the remote configuration are tested here without a network: requests pile up in a
 * scripted client until the test answers them by index. An answer is delivered through the loop
 * before the answering call returns, so assertions can follow it directly. Time is set by hand on
 * the same loop, which gives exact ages for the expiry rules. The configuration tests also share a
 * recorder and a documents directory, through which one object's refresh becomes visible to the
 * next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "comm/base/global_conf.hpp"
#include "comm/base/network_clock.hpp"
#include "support/hostile_json.hpp"
#include "support/temp_dir.hpp"

using plat::HttpResponse;
using plat::Json;

namespace {

// Requests are kept; a test answers them, and the answer arrives through the loop.
class ScriptedHttp : public plat::Http {
 public:
  explicit ScriptedHttp(plat::Loop& loop) : loop_(loop) {}
  struct Request {
    std::string url;
    std::function<void(const HttpResponse&)> done;
  };
  // The returned id is the position plus one, so the first request gets 1, while answer() takes
  // the position itself.
  plat::RequestId get(const std::string& url, std::function<void(const HttpResponse&)> done) override {
    requests.push_back({url, std::move(done)});
    return requests.size();
  }
  plat::RequestId download(const std::string&, const std::string&, plat::DownloadOptions,
                           std::function<void(const plat::DownloadEvent&)>) override {
    return 0;
  }
  // Cancelling leaves the request in the list with its callback, so a test can still deliver an
  // answer after the object that asked is gone.
  void cancel(plat::RequestId) override {}

  // The callback is copied into the posted task, so the request stays in the list and can be
  // inspected afterwards. A position with no request makes at() throw, which fails the test.
  void answer(std::size_t i, HttpResponse r) {
    loop_.post([done = requests.at(i).done, r = std::move(r)] { done(r); });
    loop_.runReady();
  }
  // With no request the index wraps around to a huge value and at() throws, so a missing request
  // cannot go unnoticed.
  void answerLast(HttpResponse r) { answer(requests.size() - 1, std::move(r)); }

  std::vector<Request> requests;

 private:
  plat::Loop& loop_;
};

HttpResponse withHeaders(long status, std::vector<std::pair<std::string, std::string>> headers, std::string body = "") {
  HttpResponse r;
  r.status = status;
  r.headers = std::move(headers);
  r.body = std::move(body);
  return r;
}
HttpResponse jsonAnswer(long status, std::string body) { return withHeaders(status, {}, std::move(body)); }
// Stands for a request that got no HTTP answer at all, as opposed to one with an error status.
HttpResponse noAnswer() {
  HttpResponse r;
  r.isError = true;
  return r;
}

// Both URLs carry a marker word and a host ending that TearDown looks for in the log.
const plat::BuildConfig kBuild(Json{{"timeSourceUrl", "http://time.test/?token=SECRET"},
                                    {"configUrl", "http://conf.test/getremoteconf?key=SECRET"}});

struct Fixture : ::testing::Test {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Console console{false};
  plat::Loop loop;
  ScriptedHttp http{loop};

  // Runs after each test of both suites, so a URL logged on any tested path fails that test. Only
  // lines still held are seen: a console.clear() in a test takes the earlier ones out of this
  // check.
  void TearDown() override {
    for (const auto& l : console.lines()) {
      EXPECT_EQ(l.find("SECRET"), std::string::npos) << l;
      EXPECT_EQ(l.find(".test"), std::string::npos) << l;
    }
  }
};

}  // namespace

using ClockTest = Fixture;

TEST_F(ClockTest, SyncsFromTheDateHeaderWhateverTheStatusAndNameCase) {
  comm::NetworkClock clock(http, loop, console, kBuild);
  EXPECT_FALSE(clock.isSynced());
  // Before the first sync the times are empty, so a caller can tell an unknown time from a real
  // one.
  EXPECT_FALSE(clock.UTCTime());
  EXPECT_FALSE(clock.localTime());
  clock.sync();
  ASSERT_EQ(http.requests.size(), 1u);
  EXPECT_EQ(http.requests[0].url, "http://time.test/?token=SECRET");
  // This second passes before the answer and must not count: the header's time holds for the
  // moment the answer arrives, so the later 90.5 seconds alone are added.
  loop.advance(1000);
  http.answerLast(withHeaders(404, {{"Server", "x"}, {"date", "Sun, 06 Nov 1994 12:00:00 GMT"}}, "<html>"));
  ASSERT_TRUE(clock.isSynced());
  EXPECT_TRUE(console.contains("NetworkClock: Synced with response\tSun, 06 Nov 1994 12:00:00 GMT"));

  loop.advance(90500);
  auto t = *clock.UTCTime();
  EXPECT_EQ(t.year, 1994);
  EXPECT_EQ(t.month, 11);
  EXPECT_EQ(t.day, 6);
  EXPECT_EQ(t.hour, 12);
  EXPECT_EQ(t.minute, 1);
  EXPECT_DOUBLE_EQ(t.second, 30.5);
  // 784123200 is 12:00:00 UTC on 6 November 1994 in Unix seconds.
  EXPECT_DOUBLE_EQ(*clock.UTCSeconds(), 784123200.0 + 90.5);
  // The local fields depend on the time zone of the machine, so they are turned back into seconds
  // before comparing.
  auto local = *clock.localTime();
  EXPECT_DOUBLE_EQ(plat::fromLocal(local), 784123200.0 + 90.5);

  clock.sync();  // synced: no new request
  EXPECT_EQ(http.requests.size(), 1u);
}

TEST_F(ClockTest, TwoSyncsSendTwoRequestsAndTheLaterAnswerWins) {
  comm::NetworkClock clock(http, loop, console, kBuild);
  clock.sync();
  // A pending request does not hold back another sync; only a finished one does.
  clock.sync();
  ASSERT_EQ(http.requests.size(), 2u);
  http.answer(0, withHeaders(200, {{"Date", "Sun, 06 Nov 1994 12:00:00 GMT"}}));
  http.answer(1, withHeaders(200, {{"DATE", "Mon, 07 Nov 1994 08:00:00 GMT"}}));
  // The second answer replaces the first although the clock was already synced by then, and its
  // header name in capitals is accepted too.
  EXPECT_EQ(clock.UTCTime()->day, 7);
  EXPECT_EQ(clock.UTCTime()->hour, 8);
}

TEST_F(ClockTest, NoAnswerOrNoUsableDateLeavesItUnsynced) {
  comm::NetworkClock clock(http, loop, console, kBuild);
  // The rows cover no answer, no header, text that is not a date, a header whose name merely ends
  // in Date, and an empty value.
  for (auto r : {noAnswer(), withHeaders(200, {}), withHeaders(200, {{"Date", "yesterday"}}),
                 withHeaders(200, {{"X-Date", "Sun, 06 Nov 1994 12:00:00 GMT"}}), withHeaders(200, {{"Date", ""}})}) {
    clock.sync();
    http.answerLast(r);
    EXPECT_FALSE(clock.isSynced());
    EXPECT_FALSE(clock.UTCTime());
  }
  // Each failure leaves the clock free to ask again, so five rounds send five requests.
  EXPECT_EQ(http.requests.size(), 5u);
  EXPECT_TRUE(console.contains("NetworkClock: Network error!"));
}

TEST_F(ClockTest, AnswerAfterTheClockIsGoneIsDropped) {
  auto clock = std::make_unique<comm::NetworkClock>(http, loop, console, kBuild);
  clock->sync();
  // The callback is still held by the scripted client and runs below, when the clock no longer
  // exists. It has to notice that and do nothing, or it would use a destroyed object.
  clock.reset();
  http.answerLast(withHeaders(200, {{"Date", "Sun, 06 Nov 1994 12:00:00 GMT"}}));
  EXPECT_FALSE(console.contains("NetworkClock: Synced with response\tSun, 06 Nov 1994 12:00:00 GMT"));
}

namespace {
// The recorder outlives each configuration object made by open(), so a refresh recorded through
// one object counts for the next.
struct ConfFixture : Fixture {
  comm::eventRecorder recorder{files, console, loop};

  std::unique_ptr<comm::zelkorGlobalConf> open() {
    return std::make_unique<comm::zelkorGlobalConf>(http, files, console, recorder, kBuild);
  }
  // A missing or unreadable file gives a null value, which makes a comparison fail instead of
  // crashing the test.
  Json onDisk() { return plat::parseJson(files.readDoc("zelkor_global_conf").value_or("")).value_or(Json()); }
};
}  // namespace

using ConfTest = ConfFixture;

TEST_F(ConfTest, StalenessTable) {
  // A download is due when nothing was ever refreshed or when the age has reached the expiry, so
  // exactly 24 hours is already stale. A missing, blank or unusable expiry counts as 0. With the
  // clock set back, -1000 seconds is -0.28 hours, which is below even 0, so nothing is asked. A
  // null line in a row means that line is not checked.
  struct Case {
    const char* what;
    std::optional<double> lastRefreshAgoSeconds;  // none: never refreshed
    Json expires;                                 // null: not cached
    bool downloads;
    const char* ageLine;
    const char* expiryLine;
  };
  const Case cases[] = {
      {"never refreshed", std::nullopt, "24", true, nullptr, "GlobalConf expiry\t24\tHours"},
      {"23.5 h of 24", 23.5 * 3600, "24", false, "GlobalConf age\t23.50\tHours", "GlobalConf expiry\t24\tHours"},
      {"exactly 24 h", 24 * 3600, "24", true, "GlobalConf age\t24.00\tHours", nullptr},
      {"number 24", 23.5 * 3600, 24, false, nullptr, nullptr},
      {"default 0", 10, nullptr, true, "GlobalConf age\t0.00\tHours", "GlobalConf expiry\t0\tHours"},
      {"clock set back", -1000, "0", false, "GlobalConf age\t-0.28\tHours", nullptr},
      {"clock set back, 24", -1000, "24", false, nullptr, nullptr},
      {"not a number", 3600, "soon", true, nullptr, "GlobalConf expiry\t0\tHours"},
      {"not finite", 3600, "inf", true, nullptr, "GlobalConf expiry\t0\tHours"},
      {"fractional", 3600, "1.5", false, nullptr, "GlobalConf expiry\t1.5\tHours"},
      {"blanks around the text", 3600, " 24\t", false, nullptr, "GlobalConf expiry\t24\tHours"},
      {"only blanks", 3600, "  ", true, nullptr, "GlobalConf expiry\t0\tHours"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files go, so no row sees the cache or refresh time of the one before. The recorder is
    // local for the same reason: a store reads its file when opened, and the fixture's recorder
    // would not notice the removal.
    files.removeDoc("zelkor_global_conf");
    files.removeDoc("EventRecorder_records");
    comm::eventRecorder rec(files, console, loop);
    // The expiry has to be on disk before the configuration object is built, as that is when the
    // cache is read.
    if (!c.expires.is_null()) {
      comm::datasaver seed(files, console, "zelkor_global_conf");
      seed.set("ExpiresInHours", c.expires);
    }
    loop.setWallSeconds(1'000'000);
    if (c.lastRefreshAgoSeconds) {
      // The refresh is recorded at its own time and the clock then put back. For 23.5 hours that
      // is 1,000,000 - 84,600 = 915,400. A negative distance puts the record in the future.
      loop.setWallSeconds(1'000'000 - *c.lastRefreshAgoSeconds);
      rec.record("CONF_LAST_REFRESH");
      loop.setWallSeconds(1'000'000);
    }
    http.requests.clear();
    // Seeding also writes to the console, so it is cleared to leave only the lines of this
    // refresh.
    console.clear();
    comm::zelkorGlobalConf conf(http, files, console, rec, kBuild);
    conf.refresh();
    EXPECT_EQ(http.requests.size(), c.downloads ? 1u : 0u);
    EXPECT_EQ(console.contains("GlobalConf: up to date."), !c.downloads);
    if (c.ageLine) {
      EXPECT_TRUE(console.contains(c.ageLine)) << console.lines()[0];
    }
    // With no refresh on record there is no age, so no age line may appear at all, not even one
    // with a zero.
    if (!c.lastRefreshAgoSeconds) {
      EXPECT_TRUE(std::none_of(console.lines().begin(), console.lines().end(),
                               [](const std::string& l) { return l.rfind("GlobalConf age", 0) == 0; }));
    }
    if (c.expiryLine) {
      EXPECT_TRUE(console.contains(c.expiryLine));
    }
    if (c.downloads) {
      EXPECT_EQ(http.requests[0].url, kBuild.get("configUrl"));
    }
  }
}

TEST_F(ConfTest, StoredAnswerMergesIntoTheCacheWithOneWrite) {
  auto conf = open();
  conf->refresh();
  http.answerLast(jsonAnswer(200, R"({"maddict_enabled":"true","ExpiresInHours":"24","adfalcon_gmt_begin":"09:00"})"));
  EXPECT_TRUE(console.contains("GlobalConf: downloaded conf"));
  EXPECT_TRUE(console.contains("GlobalConf: cached\t3\tvars"));
  EXPECT_TRUE(conf->isOn("maddict_enabled"));
  EXPECT_EQ(recorder.timesOccured("CONF_LAST_REFRESH"), 1);
  EXPECT_EQ(onDisk()["adfalcon_gmt_begin"], "09:00");

  // A later answer without the switch keeps it; a null removes the cached value, as a set of
  // none does.
  loop.setWallSeconds(loop.wallSeconds() + 25 * 3600);
  // 25 hours exceed the cached expiry of 24, so this refresh asks again.
  conf->refresh();
  ASSERT_EQ(http.requests.size(), 2u);
  http.answerLast(jsonAnswer(200, R"({"adfalcon_enabled":"true","adfalcon_gmt_begin":null,"n":{"deep":[1,2]}})"));
  // The count is of the variables in the answer, the null included: three here, while the merged
  // table on disk ends up with four.
  EXPECT_TRUE(console.contains("GlobalConf: cached\t3\tvars"));
  EXPECT_TRUE(conf->isOn("maddict_enabled"));
  EXPECT_TRUE(conf->isOn("adfalcon_enabled"));
  EXPECT_EQ(conf->getVar("adfalcon_gmt_begin", "23:59"), "23:59");
  EXPECT_EQ(conf->getVar("n"), (Json{{"deep", {1, 2}}}));
  EXPECT_EQ(recorder.timesOccured("CONF_LAST_REFRESH"), 2);
  EXPECT_EQ(onDisk(), (Json{{"maddict_enabled", "true"},
                            {"ExpiresInHours", "24"},
                            {"adfalcon_enabled", "true"},
                            {"n", {{"deep", {1, 2}}}}}));
  // The next run reads the cache.
  auto again = open();
  // A new object sees the merged values, so they came from the file and not from the memory of the
  // first one.
  EXPECT_TRUE(again->isOn("adfalcon_enabled"));

  // Each write attempt of a store reports a failure once: three variables, one attempt.
  loop.setWallSeconds(loop.wallSeconds() + 25 * 3600);
  conf->refresh();
  // Writes start to fail only after the request is out, so the failure hits the storing of the
  // answer.
  files.setFailWrites(true);
  console.clear();
  http.answerLast(jsonAnswer(200, R"({"a":"1","b":"2","c":"3"})"));
  EXPECT_EQ(std::count(console.lines().begin(), console.lines().end(), "Store write failed:\tzelkor_global_conf"), 1);
  // Had the refresh been recorded, the next run would take the old file for fresh and not ask
  // again.
  EXPECT_EQ(recorder.timesOccured("CONF_LAST_REFRESH"), 2);  // not written, so not fresh
  EXPECT_FALSE(console.contains("GlobalConf: cached\t3\tvars"));
  EXPECT_EQ(conf->getVar("a"), "1");  // kept for the run
}

TEST_F(ConfTest, OnlyStatus200WithAnObjectIsStored) {
  comm::datasaver seed(files, console, "zelkor_global_conf");
  seed.set("maddict_enabled", "true");
  const std::string before = *files.readDoc("zelkor_global_conf");
  auto conf = open();
  // Refused are bodies that are not a JSON object, cut off or too deeply nested, statuses other
  // than 200 even with a good body, and no answer. The last row holds a readable switch beside the
  // deep value, so it shows that an answer is refused whole and not in part.
  for (auto r : {jsonAnswer(200, "[1,2]"), jsonAnswer(200, "42"), jsonAnswer(200, "\"true\""),
                 jsonAnswer(200, "<html><body>Bad gateway</body></html>"), jsonAnswer(200, ""),
                 jsonAnswer(200, "null"), jsonAnswer(200, "{\"a\":"), jsonAnswer(500, R"({"maddict_enabled":"false"})"),
                 jsonAnswer(304, R"({"maddict_enabled":"false"})"), noAnswer(),
                 jsonAnswer(200, "{\"maddict_enabled\":\"false\",\"deep\":" + testing_support::deepJson() + "}")}) {
    conf->refresh();
    http.answerLast(r);
  }
  // No refused answer counts as a refresh, so all eleven rounds send a request.
  EXPECT_EQ(http.requests.size(), 11u);
  EXPECT_TRUE(console.contains("GlobalConf: Network error!"));
  EXPECT_FALSE(recorder.hasEverOccured("CONF_LAST_REFRESH"));
  EXPECT_FALSE(files.docExists("EventRecorder_records"));
  // The file is compared as text, so even a rewrite with the same values in another layout would
  // show.
  EXPECT_EQ(*files.readDoc("zelkor_global_conf"), before);
  EXPECT_TRUE(conf->isOn("maddict_enabled"));
}

TEST_F(ConfTest, SwitchIsOnOnlyForTheTextTrue) {
  ASSERT_TRUE(files.writeDoc("zelkor_global_conf",
                             R"({"a":true,"b":"true","c":1,"d":"TRUE","e":"true ","f":["true"],"g":null})"));
  auto conf = open();
  // The value must be a string equal to "true": a boolean true, capitals, a trailing blank or a
  // list around it all leave the switch off.
  for (const char* off : {"a", "c", "d", "e", "f", "g", "absent"}) EXPECT_FALSE(conf->isOn(off)) << off;
  EXPECT_TRUE(conf->isOn("b"));
  // getVar hands back the stored value with its type, so a boolean that isOn turns down can still
  // be read here.
  EXPECT_EQ(conf->getVar("a"), true);
  EXPECT_EQ(conf->getVar("adfalcon_gmt_end", "23:00"), "23:00");
}

TEST_F(ConfTest, AnswerAfterTheObjectIsGoneIsDropped) {
  auto conf = open();
  conf->refresh();
  // The request is still open when the object goes. Its answer must write neither the cache nor
  // the refresh time.
  conf.reset();
  http.answerLast(jsonAnswer(200, R"({"a":"1"})"));
  EXPECT_FALSE(files.docExists("zelkor_global_conf"));
  EXPECT_FALSE(recorder.hasEverOccured("CONF_LAST_REFRESH"));
}
