/*
 * Runs a scripted HTTP client on a real loop and a real documents directory, with no server. A
 * test sets answers by URL or through a handler, sends requests and then turns the loop, because
 * callbacks arrive from there and not from the call itself. Downloads write through the same Files
 * object that the test reads back, so the effect on disk is checked beside the events.
 */
#include "platform/testing/fake_http.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/base/files.hpp"
#include "platform/base/loop.hpp"
#include "support/temp_dir.hpp"

using plat::DownloadEvent;
using plat::HttpResponse;
using plat::testing::FakeHttp;

namespace {
// The order of the members matters: files takes its paths from dir, and http takes loop and the
// address of files, so http is built last and destroyed first.
struct FakeHttpTest : ::testing::Test {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Loop loop;
  FakeHttp http{loop, &files};
};
}  // namespace

TEST_F(FakeHttpTest, ScriptedAnswersComeThroughTheLoop) {
  http.respond("http://a/time", 200, "ok", {{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}});
  http.setHandler([](const std::string& url) -> std::optional<HttpResponse> {
    if (url.find("/echo") == std::string::npos) return std::nullopt;
    HttpResponse r;
    r.status = 201;
    r.body = url;
    return r;
  });
  std::vector<HttpResponse> got;
  auto keep = [&](const HttpResponse& r) { got.push_back(r); };
  http.get("http://a/time", keep);
  http.get("http://a/echo?x=1", keep);
  http.get("http://a/unscripted", keep);
  http.get("ftp://a/time", keep);
  // Even a refused scheme must not call back inside get(); the four results come in the order of
  // the requests.
  EXPECT_TRUE(got.empty());
  loop.runReady();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].header("date"), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(got[1].status, 201);
  EXPECT_EQ(got[1].body, "http://a/echo?x=1");
  EXPECT_TRUE(got[2].isError);
  EXPECT_TRUE(got[3].isError);
  // The ftp request is recorded too, so this list counts what was asked, not what was answered.
  ASSERT_EQ(http.requests().size(), 4u);
  EXPECT_EQ(http.requests()[1].url, "http://a/echo?x=1");
  EXPECT_EQ(http.count("http://a/time"), 1u);
}

TEST_F(FakeHttpTest, HeldAnswersCancelAndLateDeliveries) {
  http.respond("http://a/x", 200, "x");
  // While hold is on, turning the loop delivers nothing; answers wait for deliverHeld().
  http.setHold(true);
  int calls = 0;
  auto first = http.get("http://a/x", [&](const HttpResponse&) { ++calls; });
  http.get("http://a/x", [&](const HttpResponse&) { ++calls; });
  loop.runReady();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http.heldCount(), 2u);
  // One of the two held answers is dropped here, so deliverHeld() reports 1 and calls stops at 1.
  http.cancel(first);
  EXPECT_EQ(http.deliverHeld(), 1u);
  loop.runReady();
  EXPECT_EQ(calls, 1);
  // Posted but not yet run when the fake goes: nothing arrives.
  {
    FakeHttp gone(loop, &files);
    gone.respond("http://a/x", 200, "x");
    gone.get("http://a/x", [&](const HttpResponse&) { ++calls; });
  }
  loop.runReady();
  EXPECT_EQ(calls, 1);
}

TEST_F(FakeHttpTest, DownloadsWriteTheFileAndReportPhases) {
  http.respond("http://a/puzz_1.txt", 200, "body");
  http.respond("http://a/missing", 404, "nope");
  http.fail("http://a/offline");
  std::vector<DownloadEvent> events;
  auto keep = [&](const DownloadEvent& e) { events.push_back(e); };
  http.download("http://a/puzz_1.txt", "puzz_1.txt", keep);
  loop.runReady();
  // One event lies between "began" and "ended"; the 4 bytes are the length of "body".
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].phase, "began");
  EXPECT_EQ(events[2].phase, "ended");
  EXPECT_EQ(events[2].status, 200);
  EXPECT_EQ(events[2].bytesTransferred, 4);
  EXPECT_EQ(files.readDoc("puzz_1.txt"), "body");

  events.clear();
  files.writeDoc("m.txt", "old");
  // A 404 is an answer, so isError stays false, but its body is discarded and "old" survives.
  http.download("http://a/missing", "m.txt", keep);
  loop.runReady();
  EXPECT_EQ(events.back().status, 404);
  EXPECT_FALSE(events.back().isError);
  EXPECT_TRUE(events.back().discarded);
  EXPECT_EQ(files.readDoc("m.txt"), "old");

  // The caller's check and size cap, as the real client has them.
  events.clear();
  std::string seen;
  plat::DownloadOptions refuse;
  // The check sees the complete body in a temporary file before the name is taken; false discards
  // it.
  refuse.accept = [&](const std::filesystem::path& tmp) {
    seen = plat::Files::readFile(tmp).value_or("");
    return false;
  };
  http.download("http://a/puzz_1.txt", "m.txt", refuse, keep);
  loop.runReady();
  EXPECT_EQ(seen, "body");
  EXPECT_TRUE(events.back().discarded);
  EXPECT_EQ(files.readDoc("m.txt"), "old");
  events.clear();
  plat::DownloadOptions small;
  // The body has 4 bytes, one over the cap, which counts as an error and not as a mere discard.
  small.maxBytes = 3;
  http.download("http://a/puzz_1.txt", "m.txt", small, keep);
  loop.runReady();
  EXPECT_TRUE(events.back().isError);
  EXPECT_EQ(files.readDoc("m.txt"), "old");

  events.clear();
  files.writeDoc("o.txt", "old");
  http.download("http://a/offline", "o.txt", keep);
  loop.runReady();
  // With no answer there is no "began", just the closing event.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].isError);
  EXPECT_EQ(events[0].phase, "ended");
  EXPECT_EQ(files.readDoc("o.txt"), "old");

  events.clear();
  // The answer itself is good here; the failed write alone turns the download into an error.
  files.setFailWrites(true);
  http.download("http://a/puzz_1.txt", "p2.txt", keep);
  loop.runReady();
  EXPECT_TRUE(events.back().isError);
  EXPECT_FALSE(files.docExists("p2.txt"));
}
