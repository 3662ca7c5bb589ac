/*
 * Drives the curl client over loopback sockets against a server whose routes can hold, drop, chunk
 * or slow down an answer. The helpers start one request and turn the loop until its completion
 * arrives or ten seconds pass, so client and test share one thread of control. Tests that need
 * other limits call make() before their first request. After downloads, the directory listing is
 * compared as well as the file, which shows whether partial files were removed.
 */
#include "platform/base/http.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/calendar.hpp"
#include "platform/base/files.hpp"
#include "platform/base/loop.hpp"
#include "platform/testing/loopback_server.hpp"
#include "support/closed_port.hpp"
#include "support/temp_dir.hpp"

using plat::DownloadEvent;
using plat::HttpResponse;
using plat::testing::LoopbackServer;
using plat::testing::Route;

namespace {

using testing_support::closedPort;

// Repeats the alphabet, so bytes(28) ends in "zab"; a piece that is lost or out of place then
// breaks the comparison, which a run of one letter would not show.
std::string bytes(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { make({}); }
  void make(plat::HttpOptions opt) {
    // The old client goes before the new one is made; a plain assignment would build the second
    // while the first is still attached to the loop.
    http.reset();
    http = plat::makeCurlHttp(loop, files, opt);
  }

  // Waits for one answer by turning the loop. On a timeout the expectation fails and an empty
  // response is returned, so the caller's own checks still run.
  HttpResponse fetch(const std::string& url) {
    std::optional<HttpResponse> got;
    http->get(url, [&](const HttpResponse& r) { got = r; });
    // Completions must never run before get() returns, since a caller has no request id to cancel
    // with until then.
    EXPECT_FALSE(got) << "completion inside get()";
    EXPECT_TRUE(loop.runUntil([&] { return got.has_value(); }, 10000)) << url;
    return got.value_or(HttpResponse{});
  }

  // Collects the events in order up to and including "ended", which closes a download whether it
  // worked or not.
  std::vector<DownloadEvent> fetchFile(const std::string& url, const std::string& name) {
    std::vector<DownloadEvent> events;
    http->download(url, name, [&](const DownloadEvent& e) { events.push_back(e); });
    EXPECT_TRUE(events.empty()) << "event inside download()";
    EXPECT_TRUE(loop.runUntil([&] { return !events.empty() && events.back().phase == "ended"; }, 10000));
    return events;
  }

  // Names in the documents directory, to see that no partial file is left behind.
  std::vector<std::string> docNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "docs"))
      names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted for comparison with literal
    // lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The condition never holds, so the loop turns for the full time. Tests use this to give an
  // unwanted late callback the chance to appear.
  void pump(int ms) {
    loop.runUntil([] { return false; }, ms);
  }

  // Members are destroyed in reverse, so the directory outlives the client and the files object
  // that work in it.
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Loop loop;
  LoopbackServer server;  // before the client: the client goes first
  std::unique_ptr<plat::Http> http;
};

}  // namespace

TEST(HttpUrl, OnlyHttpAndHttpsWithAHost) {
  EXPECT_TRUE(plat::isHttpUrl("http://example.org/a?b=c"));
  EXPECT_TRUE(plat::isHttpUrl("HTTPS://example.org"));
  for (const char* bad : {"", "http://", "https:///x", "ftp://example.org/", "file:///etc/passwd",
                          "javascript:alert(1)", "example.org", "http://exa mple.org", "http://a\nb"})
    EXPECT_FALSE(plat::isHttpUrl(bad)) << bad;
}

TEST(HttpResponseHeader, LooksUpWithoutCase) {
  HttpResponse r;
  // Two names that differ only in case: the first one wins. An empty value is still found, which
  // is different from a header that is absent.
  r.headers = {{"date", "one"}, {"DATE", "two"}, {"X-A", ""}};
  EXPECT_EQ(r.header("Date"), "one");
  EXPECT_EQ(r.header("x-a"), "");
  EXPECT_FALSE(r.header("X-B"));
}

TEST_F(HttpTest, GetGivesStatusBodyAndHeaders) {
  server.route("/hello", Route{200, "hi there", {{"X-Thing", "v1"}}});
  // The query must reach the server as written, with %20 left undecoded, as the recorded request
  // shows below.
  HttpResponse r = fetch(server.url("/hello?a=1&b=%20"));
  EXPECT_FALSE(r.isError) << r.errorText;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hi there");
  EXPECT_EQ(r.header("x-thing"), "v1");
  // The route sets no Date, so this one is added by the server itself.
  ASSERT_TRUE(r.header("date"));
  EXPECT_TRUE(plat::parseHttpDate(*r.header("DATE")));
  EXPECT_EQ(server.requests(), std::vector<std::string>{"/hello?a=1&b=%20"});
}

TEST_F(HttpTest, ErrorStatusIsStillAnAnswer) {
  server.setDate("Sun, 06 Nov 1994 08:49:37 GMT");
  // isError tells whether an answer came at all, not whether it was good; an error status arrives
  // with its body and headers like any other.
  server.route("/gone", Route{410, "gone", {}});
  HttpResponse r = fetch(server.url("/gone"));
  EXPECT_FALSE(r.isError);
  EXPECT_EQ(r.status, 410);
  EXPECT_EQ(r.body, "gone");
  EXPECT_EQ(r.header("Date"), "Sun, 06 Nov 1994 08:49:37 GMT");
  // A path without a route is answered with 404 by the server, so this too is an answer.
  r = fetch(server.url("/nothing-here"));
  EXPECT_FALSE(r.isError);
  EXPECT_EQ(r.status, 404);
}

TEST_F(HttpTest, DateHeaderCaseAndAbsence) {
  server.route("/x", Route{200, "x", {}});
  // The odd spelling must survive in the raw header list while the lookup ignores case.
  server.setDateHeaderName("dATe");
  HttpResponse r = fetch(server.url("/x"));
  ASSERT_FALSE(r.headers.empty());
  EXPECT_TRUE(r.header("Date"));
  bool sawCustomCase = false;
  for (const auto& h : r.headers) sawCustomCase |= h.first == "dATe";
  EXPECT_TRUE(sawCustomCase);
  // Without a value the server leaves the header out, and the lookup must then give nothing, not
  // an empty text.
  server.setDate(std::nullopt);
  r = fetch(server.url("/x"));
  EXPECT_FALSE(r.isError);
  EXPECT_FALSE(r.header("Date"));
}

TEST_F(HttpTest, NoAnswerIsAnError) {
  // With the last flag set the request reaches the server but gets no answer; the closed port
  // fails earlier, before anything is sent. Both must look the same to the caller: status 0 and an
  // error text.
  server.route("/drop", Route{200, "never", {}, false, true});
  for (std::string url : {"http://127.0.0.1:" + std::to_string(closedPort()) + "/x", server.url("/drop")}) {
    HttpResponse r = fetch(url);
    EXPECT_TRUE(r.isError) << url;
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.errorText.empty());
  }
  // At least one and not exactly one, as a client may ask again after a dropped connection.
  EXPECT_GE(server.hits("/drop"), 1u);
}

TEST_F(HttpTest, OtherSchemesAreNeverFetched) {
  // The first address is plain http and allowed, so the scheme rule has to hold for the redirect
  // target as well.
  server.route("/to-file", Route{302, "", {{"Location", "file:///etc/passwd"}}});
  for (std::string url : {std::string("file:///etc/passwd"), "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x",
                          server.url("/to-file")}) {
    HttpResponse r = fetch(url);
    EXPECT_TRUE(r.isError) << url;
    EXPECT_TRUE(r.body.empty()) << url;
  }
  // The ftp address names this server's own port, so an attempt to fetch it over http would have
  // been recorded here.
  EXPECT_EQ(server.requests(), std::vector<std::string>{"/to-file"});
}

TEST_F(HttpTest, RedirectsAreFollowedUpToALimit) {
  server.route("/ok", Route{200, "landed", {{"X-Final", "yes"}}});
  // The Location is relative and must be resolved against the request. X-Final is on both answers
  // to tell whose headers are kept.
  server.route("/r1", Route{302, "moved", {{"Location", "/ok"}, {"X-Final", "no"}}});
  server.route("/loop", Route{302, "", {{"Location", "/loop"}}});
  HttpResponse r = fetch(server.url("/r1"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "landed");
  EXPECT_EQ(r.header("X-Final"), "yes");  // headers of the last answer only
  // Running out of redirects is an error; the last 302 is not handed over as the answer.
  r = fetch(server.url("/loop"));
  EXPECT_TRUE(r.isError);
  EXPECT_EQ(server.hits("/loop"), 4u);  // the first ask and three redirects
}

TEST_F(HttpTest, BodyOverTheCapIsAnError) {
  plat::HttpOptions opt;
  // The cap is inclusive: 1000 bytes fit and 1001 do not.
  opt.maxBodyBytes = 1000;
  make(opt);
  server.route("/fits", Route{200, bytes(1000), {}});
  server.route("/big", Route{200, bytes(1001), {}});
  Route chunked{200, bytes(5000), {}};
  // A chunked answer does not announce its length, so the cap can only be applied while the body
  // arrives: 700 bytes pass, the second chunk makes 1400.
  chunked.chunked = true;
  chunked.chunkBytes = 700;
  server.route("/big-chunked", chunked);
  EXPECT_EQ(fetch(server.url("/fits")).body.size(), 1000u);
  for (const char* path : {"/big", "/big-chunked"}) {
    HttpResponse r = fetch(server.url(path));
    EXPECT_TRUE(r.isError) << path;
    // The part received before the cap was hit is not given to the caller.
    EXPECT_TRUE(r.body.empty()) << path;
  }
}

TEST_F(HttpTest, HeldAnswerArrivesOnReleaseAndNotAfterCancel) {
  Route held{200, "late", {}};
  held.hold = true;
  server.route("/held", held);
  server.route("/held2", held);
  std::optional<HttpResponse> first, second;
  auto id = http->get(server.url("/held"), [&](const HttpResponse& r) { first = r; });
  http->get(server.url("/held2"), [&](const HttpResponse& r) { second = r; });
  // Both requests must have reached the server first; otherwise the cancel below would not meet a
  // transfer in flight.
  ASSERT_TRUE(loop.runUntil([&] { return server.heldCount() == 2; }));
  EXPECT_TRUE(loop.sourcesBusy());
  http->cancel(id);
  server.releaseAll();
  ASSERT_TRUE(loop.runUntil([&] { return second.has_value(); }));
  EXPECT_EQ(second->body, "late");
  // Gives the cancelled request time to report wrongly. Afterwards neither transfer may keep the
  // loop's sources busy.
  pump(200);
  EXPECT_FALSE(first.has_value());
  EXPECT_FALSE(loop.sourcesBusy());
}

TEST_F(HttpTest, CancelAfterTheAnswerCameStillSilencesIt) {
  server.route("/x", Route{200, "x", {}});
  bool called = false;
  auto id = http->get(server.url("/x"), [&](const HttpResponse&) { called = true; });
  // Let the transfer finish inside the client without running the posted completion.
  for (int i = 0; i < 400 && loop.sourcesBusy(); ++i) loop.pollSources(5);
  // At this point the transfer is over and its completion sits in the loop's queue, because
  // pollSources() does not run posted work. Cancelling must still reach it there.
  ASSERT_FALSE(loop.sourcesBusy());
  http->cancel(id);
  loop.runReady();
  EXPECT_FALSE(called);
}

TEST_F(HttpTest, StalledAnswerTimesOut) {
  plat::HttpOptions opt;
  // A held route sends nothing, so one second under the low-speed rule ends the request well
  // within the ten seconds of fetch().
  opt.lowSpeedSeconds = 1;
  make(opt);
  Route held{200, "late", {}};
  held.hold = true;
  server.route("/stall", held);
  HttpResponse r = fetch(server.url("/stall"));
  EXPECT_TRUE(r.isError);
}

TEST_F(HttpTest, DownloadReportsPhasesAndPlacesTheFile) {
  // An existing file makes the test cover replacing, not just creating.
  files.writeDoc("puzz_7.txt", "old");
  Route slow{200, bytes(5000), {}};
  // Five pieces with 30 ms between them spread the body over several turns of the loop, so
  // progress can be seen.
  slow.chunkBytes = 1000;
  slow.chunkDelayMs = 30;
  server.route("/puzz_7.txt", slow);
  auto events = fetchFile(server.url("/puzz_7.txt"), "puzz_7.txt");
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().phase, "began");
  EXPECT_EQ(events.front().status, 200);
  // The full size is known before the body comes, since this route is not sent chunked.
  EXPECT_EQ(events.front().bytesEstimated, 5000);
  std::int64_t last = 0;
  // Skips the first and last event. Each progress event must report more bytes than the one
  // before, so repeats without new data are wrong too.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].phase, "progress");
    EXPECT_GT(events[i].bytesTransferred, last);
    last = events[i].bytesTransferred;
  }
  EXPECT_GE(events.size(), 4u) << "a slow body gives progress on the way";
  const DownloadEvent& end = events.back();
  EXPECT_EQ(end.phase, "ended");
  EXPECT_FALSE(end.isError);
  EXPECT_EQ(end.status, 200);
  EXPECT_EQ(end.bytesTransferred, 5000);
  EXPECT_EQ(end.fileName, "puzz_7.txt");
  EXPECT_EQ(files.readDoc("puzz_7.txt"), bytes(5000));
  EXPECT_EQ(docNames(), std::vector<std::string>{"puzz_7.txt"});
}

TEST_F(HttpTest, DownloadOfAnErrorPageReportsItsStatusAndKeepsTheOldFile) {
  server.route("/broken.txt", Route{500, "server error", {}});
  // 204 is a success code, yet it must not replace the file either: an empty answer would wipe the
  // cached text.
  server.route("/moved.txt", Route{204, "", {}});
  files.writeDoc("stats_dpz.txt", "cached");
  for (auto [path, status] : {std::pair{"/missing.txt", 404}, {"/broken.txt", 500}, {"/moved.txt", 204}}) {
    auto events = fetchFile(server.url(path), "stats_dpz.txt");
    // Two is the least possible, "began" and "ended"; a short or empty body need not give
    // progress.
    ASSERT_GE(events.size(), 2u) << path;
    EXPECT_EQ(events[0].phase, "began");
    EXPECT_EQ(events[0].status, status);
    EXPECT_FALSE(events.back().isError);
    EXPECT_TRUE(events.back().discarded);
    EXPECT_EQ(events.back().status, status);
    EXPECT_EQ(files.readDoc("stats_dpz.txt"), "cached") << path;
    EXPECT_EQ(docNames(), std::vector<std::string>{"stats_dpz.txt"}) << path;
  }
}

TEST_F(HttpTest, CallersCheckAndSizeCapDecideWhatTakesTheName) {
  files.writeDoc("puzz_3.txt", "cached");
  server.route("/puzz_3.txt", Route{200, bytes(3000), {}});
  std::vector<std::string> judged;
  // The check captures this by reference, so the same options refuse at first and accept once it
  // is set to true.
  bool verdict = false;
  plat::DownloadOptions opt;
  opt.accept = [&](const std::filesystem::path& tmp) {
    judged.push_back(plat::Files::readFile(tmp).value_or("<none>"));
    // The temporary file must lie in the documents directory itself, beside the name it may take.
    EXPECT_EQ(tmp.parent_path(), files.documentsDir());
    return verdict;
  };
  auto run = [&](const plat::DownloadOptions& o) {
    std::vector<DownloadEvent> events;
    http->download(server.url("/puzz_3.txt"), "puzz_3.txt", o, [&](const DownloadEvent& e) { events.push_back(e); });
    EXPECT_TRUE(loop.runUntil([&] { return !events.empty() && events.back().phase == "ended"; }, 10000));
    // back() on an empty vector is undefined, and the vector is empty if the wait above timed out.
    return events.empty() ? DownloadEvent{} : events.back();
  };
  DownloadEvent end = run(opt);
  EXPECT_TRUE(end.discarded);
  // Refusal by the caller is not a failure: status 200 and no error, with only "discarded" set.
  EXPECT_FALSE(end.isError);
  EXPECT_EQ(end.status, 200);
  EXPECT_EQ(judged, std::vector<std::string>{bytes(3000)});  // the whole body
  EXPECT_EQ(files.readDoc("puzz_3.txt"), "cached");
  EXPECT_EQ(docNames(), std::vector<std::string>{"puzz_3.txt"});

  verdict = true;
  end = run(opt);
  EXPECT_FALSE(end.discarded);
  EXPECT_EQ(files.readDoc("puzz_3.txt"), bytes(3000));

  files.writeDoc("puzz_3.txt", "cached");
  // One byte less than the body of 3000. Unlike a refusal by the check, this ends as an error.
  opt.maxBytes = 2999;
  end = run(opt);
  EXPECT_TRUE(end.isError);
  EXPECT_EQ(judged.size(), 2u);  // not asked about a body that was cut short
  EXPECT_EQ(files.readDoc("puzz_3.txt"), "cached");
  EXPECT_EQ(docNames(), std::vector<std::string>{"puzz_3.txt"});
  // A cap equal to the size lets the body through.
  opt.maxBytes = 3000;
  EXPECT_FALSE(run(opt).isError);
}

TEST_F(HttpTest, AnswerThatDripsEndsAtTheOverallDeadline) {
  // Ten bytes a second passes the low-speed rule for ever; only the deadline ends it.
  plat::HttpOptions opt;
  // At one byte per 100 ms the 600 bytes would take about a minute, so an end after 1.5 seconds
  // can only come from this deadline.
  opt.totalTimeoutMs = 1500;
  make(opt);
  Route drip{200, bytes(600), {}};
  drip.chunkBytes = 1;
  drip.chunkDelayMs = 100;
  server.route("/drip", drip);
  files.writeDoc("drip.txt", "old");
  auto start = std::chrono::steady_clock::now();
  HttpResponse r = fetch(server.url("/drip"));
  EXPECT_TRUE(r.isError);
  auto events = fetchFile(server.url("/drip"), "drip.txt");
  ASSERT_FALSE(events.empty());
  EXPECT_TRUE(events.back().isError);
  // The get and the download take about 1.5 seconds each; 8 leaves room for a slow machine and is
  // still far below the full drip.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_EQ(files.readDoc("drip.txt"), "old");
  EXPECT_EQ(docNames(), std::vector<std::string>{"drip.txt"});
  // Pins the default, since callers that set no options depend on it.
  EXPECT_EQ(plat::HttpOptions{}.totalTimeoutMs, 60000);
}

TEST_F(HttpTest, LeftoversOfAKilledRunAreRemovedAtStart) {
  // The first two have the form of a temporary download: a dot, the file name, ".download." and
  // two numbers. The finished file and the unrelated dot file must stay.
  for (const char* name : {".puzz_1.txt.download.4242.7", ".stats_dpz.txt.download.1.1", "puzz_1.txt", ".hidden"})
    files.writeDoc(name, "x");
  EXPECT_EQ(plat::removeDownloadLeftovers(files), 2u);
  EXPECT_EQ(docNames(), (std::vector<std::string>{".hidden", "puzz_1.txt"}));
}

TEST_F(HttpTest, FailedDownloadLeavesTheOldFileAndNoLeftovers) {
  plat::HttpOptions opt;
  // The download below passes no options of its own, so the client's body cap has to bound it: the
  // 9000 bytes fail on the way.
  opt.maxBodyBytes = 3000;
  make(opt);
  files.writeDoc("keep.txt", "old");
  Route big{200, bytes(9000), {}};
  big.chunked = true;
  big.chunkBytes = 1000;
  server.route("/big", big);
  server.route("/drop", Route{200, "", {}, false, true});
  for (std::string url : {"http://127.0.0.1:" + std::to_string(closedPort()) + "/x", server.url("/drop"),
                          server.url("/big"), std::string("ftp://127.0.0.1/x")}) {
    auto events = fetchFile(url, "keep.txt");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().phase, "ended") << url;
    EXPECT_TRUE(events.back().isError) << url;
    EXPECT_FALSE(events.back().errorText.empty()) << url;
    EXPECT_EQ(files.readDoc("keep.txt"), "old") << url;
    EXPECT_EQ(docNames(), std::vector<std::string>{"keep.txt"}) << url;
  }
  // A name that is not one plain file name is refused before anything is sent.
  auto events = fetchFile(server.url("/big"), "../escape.txt");
  // A refused name gives just "ended", with no "began" before it.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].isError);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape.txt"));
}

TEST_F(HttpTest, CancelledDownloadStopsAndCleansUp) {
  Route slow{200, bytes(20000), {}};
  slow.chunkBytes = 1000;
  slow.chunkDelayMs = 50;
  server.route("/slow", slow);
  std::vector<DownloadEvent> events;
  // Declared ahead of the call because the callback captures it by reference. It is set in time,
  // as no event runs inside download().
  plat::RequestId id = 0;
  id = http->download(server.url("/slow"), "slow.txt", [&](const DownloadEvent& e) {
    events.push_back(e);
    // Cancels from within the client's own callback, so the client must cope with losing the
    // request it is just reporting on.
    if (e.phase == "progress") http->cancel(id);
  });
  ASSERT_TRUE(loop.runUntil([&] { return !events.empty() && events.back().phase == "progress"; }));
  // The whole body would take about a second, so 300 ms would bring more events if the transfer
  // were still running. A cancelled download does not get an "ended" either.
  pump(300);
  EXPECT_EQ(events.back().phase, "progress");
  EXPECT_FALSE(loop.sourcesBusy());
  EXPECT_TRUE(docNames().empty());
}

TEST_F(HttpTest, DestroyingTheClientDropsEverythingInFlight) {
  Route held{200, "late", {}};
  held.hold = true;
  server.route("/held", held);
  Route slow{200, bytes(20000), {}};
  slow.chunkBytes = 1000;
  slow.chunkDelayMs = 50;
  server.route("/slow", slow);
  int calls = 0;
  // Three requests in different states are pending when the client goes: this one waits for its
  // first byte, the download is in the middle of its body, and a refused one has its error still
  // to come.
  http->get(server.url("/held"), [&](const HttpResponse&) { ++calls; });
  bool began = false;
  http->download(server.url("/slow"), "slow.txt", [&](const DownloadEvent& e) {
    began |= e.phase == "began";
    // Only completions count, as "began" rightly arrives before the client is destroyed.
    if (e.phase == "ended") ++calls;
  });
  ASSERT_TRUE(loop.runUntil([&] { return began && server.heldCount() == 1; }));
  http->get("gopher://x/", [&](const HttpResponse&) { ++calls; });  // an error still waiting to be posted
  // From here no callback may run, although the loop and the server live on and the held answer is
  // released afterwards.
  http.reset();
  EXPECT_FALSE(loop.sourcesBusy());
  server.releaseAll();
  loop.runReady();
  pump(100);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(docNames().empty());
}
