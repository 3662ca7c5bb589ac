// The local server through the game's own HTTP client and modules, and through raw sockets for
// what a well-behaved client never sends.
#include "server/local_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comm/ads/cross_promo.hpp"
#include "comm/base/global_conf.hpp"
#include "comm/base/network_clock.hpp"
#include "comm/base/zelkor_encode.hpp"
#include "core/model/puzzle_record.hpp"
#include "platform/base/calendar.hpp"
#include "platform/base/codec.hpp"
#include "platform/base/files.hpp"
#include "platform/base/http.hpp"
#include "platform/base/loop.hpp"
#include "server/raw_http.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using localsrv::LocalServer;
using testing_support::hostHeader;
using testing_support::rawExchange;
using testing_support::statusOf;

namespace {

// Runs a real server and the game's HTTP client in one process, joined by a loop that the tests
// turn by hand. The members stand in the order they need each other: the folder first, then the
// files in it, the client on loop and files, and registryDir before the server, whose start()
// reads it. They are destroyed in reverse, so the server stops while its folder still exists.
// Tests may replace the server, and fetch() follows because it asks for the base address each
// time.
struct ServerFixture : ::testing::Test {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", SC_SOURCE_DIR};
  plat::Console console{false};
  plat::Loop loop;
  std::unique_ptr<plat::Http> http = plat::makeCurlHttp(loop, files);
  fs::path registryDir = dir.path() / "registry";
  std::unique_ptr<LocalServer> server = start();

  // Each call makes a new server over the same registry folder, which is how the restart test
  // brings back the earlier state.
  std::unique_ptr<LocalServer> start() {
    return std::make_unique<LocalServer>(localsrv::LocalServerOptions::fromSourceTree(registryDir));
  }

  // Makes the asynchronous client look like a plain call by turning the loop until the callback
  // has filled got. The path comes without a leading slash, as the base address already ends in
  // one. After ten seconds without an answer the test fails and an empty response is returned, so
  // callers need no check of their own.
  plat::HttpResponse fetch(const std::string& pathAndQuery) {
    std::optional<plat::HttpResponse> got;
    http->get(server->baseUrl() + pathAndQuery, [&](const plat::HttpResponse& r) { got = r; });
    EXPECT_TRUE(loop.runUntil([&] { return got.has_value(); }, 10000)) << pathAndQuery;
    return got.value_or(plat::HttpResponse{});
  }

  // Drops the status, so a test that cares whether an answer was a refusal must use fetch() or
  // compare the text.
  std::string body(const std::string& pathAndQuery) { return fetch(pathAndQuery).body; }
};

}  // namespace


TEST_F(ServerFixture, ServesEveryDailyFileAndTheGameDecodesIt) {
  const fs::path daily = fs::path(SC_SOURCE_DIR) / "daily";
  // Eight at a time, as many as the server's workers: a few hundred at once would only test the
  // machine's patience.
  std::map<std::string, std::optional<plat::HttpResponse>> got;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(daily)) names.push_back(entry.path().filename().string());
  // The last batch may be short: with 20 names the batches hold 8, 8 and 4, and std::min keeps the
  // end inside the list.
  for (std::size_t i = 0; i < names.size(); i += 8) {
    std::vector<std::string> batch(names.begin() + static_cast<std::ptrdiff_t>(i),
                                   names.begin() + static_cast<std::ptrdiff_t>(std::min(i + 8, names.size())));
    for (const auto& name : batch)
      http->get(server->storageUrl() + name, [&got, name](const plat::HttpResponse& r) { got[name] = r; });
    // The next batch starts only when this one is answered, which is what keeps the requests in
    // flight to eight.
    ASSERT_TRUE(loop.runUntil(
        [&] {
          // got[n] adds an empty entry for a name that has no answer yet, so it reads as not
          // finished. A failed request also fills its entry and is caught in the checks below.
          for (const auto& n : batch)
            if (!got[n]) return false;
          return true;
        },
        30000));
  }
  int puzzles = 0;
  for (const auto& [name, r] : got) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(r->isError) << r->errorText;
    ASSERT_EQ(r->status, 200);
    // The server must pass the file on byte for byte, since the text is still encoded and is
    // decoded only by the game.
    EXPECT_EQ(r->body, plat::Files::readFile(daily / name).value());
    // The one file that is plain JSON and not an encoded puzzle; it is read after the loop, once
    // the puzzles are counted.
    if (name == "stats_dpz.txt") continue;
    ++puzzles;
    // The same steps the game takes: decode the text, read a record from it, then check the
    // record's rules. Each needs the result of the one before, hence the asserts.
    auto clear = comm::dec(r->body);
    ASSERT_TRUE(clear);
    auto record = core::recordFromText(*clear);
    ASSERT_TRUE(record) << record.error;
    EXPECT_EQ(core::checkRecord(*record.value), std::nullopt);
    // Cuts the number out of the name: 5 characters of "puzz_" in front and 4 of ".txt" behind
    // make 9. "puzz_12.txt" has 11, which leaves 2 from position 5, so the id must be "id_12".
    EXPECT_EQ(record.value->puzzleId, "id_" + name.substr(5, name.size() - 9));
  }
  auto stats = plat::parseJson(got["stats_dpz.txt"]->body);
  ASSERT_TRUE(stats);
  // The stated number has to match the files in the folder, so adding or removing a puzzle means
  // changing stats_dpz.txt too.
  EXPECT_EQ(plat::jget::integer(*stats, "num"), puzzles);
}

TEST_F(ServerFixture, EveryAnswerCarriesTheDateAndTheClockSyncsOnIt) {
  // Taken once for the whole test; the five seconds of tolerance below have to cover all the
  // requests as well as the whole-second precision of the header.
  double now = static_cast<double>(std::time(nullptr));
  for (const char* target : {"", "getremoteconf", "nothing/here", "qm3v/puzz_0.txt", "NewReferalCode?refCode=bad",
                             "cross/appslist.json"}) {
    SCOPED_TRACE(target);
    auto r = fetch(target);
    // A refusal, such as the one for the malformed code, is still an answer: isError stays false
    // and the headers can be read.
    ASSERT_FALSE(r.isError);
    auto date = r.header("date");
    ASSERT_TRUE(date);
    auto when = plat::parseHttpDate(*date);
    ASSERT_TRUE(when);
    EXPECT_NEAR(*when, now, 5);
  }
  // The library's own refusals too.
  std::string raw = rawExchange(server->port(), "BREW / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_GE(statusOf(raw), 400);
  // The line break in front makes this match a header of that name and not the same letters inside
  // another line.
  EXPECT_NE(raw.find("\r\nDate: "), std::string::npos) << raw;

  comm::NetworkClock clock(*http, loop, console, localsrv::localAddresses(*server).timeSourceUrl);
  clock.sync();
  // The clock takes its time from the answer's header, so a server without one would leave it
  // unsynced and this wait would fail.
  ASSERT_TRUE(loop.runUntil([&] { return clock.isSynced(); }));
  EXPECT_NEAR(*clock.UTCSeconds(), now, 5);
}

TEST_F(ServerFixture, TheGameCachesTheRemoteConfiguration) {
  comm::eventRecorder recorder(files, console, loop);
  comm::zelkorGlobalConf conf(*http, files, console, recorder, localsrv::localAddresses(*server).configUrl);
  conf.refresh();
  // The event is recorded when the refresh has come through; the variables are read only after it.
  ASSERT_TRUE(loop.runUntil([&] { return recorder.hasEverOccured(comm::zelkorGlobalConf::kRefreshEvent); }));
  // Compared with the source file itself, so the test needs no change when a variable is added
  // there.
  auto expected = plat::parseJson(*plat::Files::readFile(fs::path(SC_SOURCE_DIR) / "config/remote_conf.json"));
  ASSERT_TRUE(expected && expected->is_object());
  for (const auto& [key, value] : expected->items()) EXPECT_EQ(conf.getVar(key), value) << key;
  // Text variables with an expiry in hours: the next start within the day asks nothing.
  EXPECT_EQ(conf.getVar("ExpiresInHours"), "24");
  EXPECT_FALSE(conf.isStale());
}

TEST_F(ServerFixture, InstallRegistrationAndAppsListAsTheGameReadsThem) {
  // Settings kept in memory, so nothing is stored between runs. A key that was never set reads as
  // JSON null, not as an error.
  struct Settings : comm::SettingsAccess {
    plat::Json values = plat::Json::object();
    plat::Json get(const std::string& k) const override { return values.contains(k) ? values[k] : plat::Json(); }
    void set(const std::string& k, plat::Json v) override { values[k] = std::move(v); }
  } settings;
  comm::eventRecorder recorder(files, console, loop);
  plat::BuildConfig config;
  // Has to come before the environment is built on this configuration, or the modules could be
  // given the configured addresses instead of the local server's.
  localsrv::applyAddresses(config, localsrv::localAddresses(*server));
  // The device id holds a space and a slash on purpose: it travels in a query, so it only matches
  // between registering and fetching if it is encoded on the way out and decoded by the server.
  comm::CrossEnv env{*http, recorder, settings, console, config, "device 1/a", true};
  comm::zelkorapps_profile profile(env);
  comm::zelkorapps_cross cross(env, profile);
  profile.registerApp();
  // The registration must be complete before the list is asked for, as the list holds what the
  // server knows about this device.
  ASSERT_TRUE(loop.runUntil([&] { return recorder.hasEverOccured("prf_registerd_this_app"); }));
  profile.fetchAppsList();
  cross.getCrossAd();
  // Both requests are under way at once and may end in either order, so the wait is for the two
  // events together.
  ASSERT_TRUE(loop.runUntil(
      [&] { return recorder.hasEverOccured("prf_fetched") && recorder.hasEverOccured("zelkCross_fetched"); }));
  EXPECT_EQ(profile.getAppsList(), plat::Json::array({"qm3v"}));
  EXPECT_TRUE(settings.get("zelkorAppsListKey").is_array());
  // Another device knows nothing of it.
  EXPECT_EQ(body("FetchAppInstalls?deviceId=other"), "[]");
}

TEST_F(ServerFixture, ReferralProtocolAndItsRegistrySurviveARestart) {
  struct Step {
    std::string target, answer;
  };
  // The order matters, as each step stands on the state the earlier ones left: a code is
  // registered, found ready, claimed once and then refused. ZZZZ9999 is registered but left
  // unclaimed, so that both states are there when the server restarts.
  const std::vector<Step> before = {
      {"NewReferalCode?refCode=AB3DE7GH", "success"},
      {"NewReferalCode?refCode=AB3DE7GH", "Fail | already registered"},
      {"RefCodeStatus?refCode=AB3DE7GH", "ready"},
      {"NewReferalCode?refCode=ZZZZ9999", "success"},
      {"ClaimReferalCode?refCode=AB3DE7GH", "success"},
      {"ClaimReferalCode?refCode=AB3DE7GH", "Fail | refCode already claimed"},
      {"RefCodeStatus?refCode=AB3DE7GH", "claimed"},
      {"RefCodeStatus?refCode=QQQQQQQQ", "Fail | no such refCode registered"},
      // What the game lets through: eight equal digits, four Arabic letters (8 bytes).
      {"ClaimReferalCode?refCode=22222222", "Fail | no such refCode registered"},
      {"ClaimReferalCode?refCode=" + plat::percentEncode("ابجد"), "Fail | no such refCode registered"},
  };
  for (const auto& s : before) EXPECT_EQ(body(s.target), s.answer) << s.target;

  // The old server is ended first. Assigning start() directly would build the new one, and let it
  // open the registry, while the old one was still running.
  server.reset();
  server = start();
  // Every answer here depends on the stored registry: with an empty one both codes would be
  // unknown. The last step shows that a code brought back from the file can still change its
  // state.
  const std::vector<Step> after = {
      {"RefCodeStatus?refCode=AB3DE7GH", "claimed"},
      {"ClaimReferalCode?refCode=AB3DE7GH", "Fail | refCode already claimed"},
      {"NewReferalCode?refCode=ZZZZ9999", "Fail | already registered"},
      {"RefCodeStatus?refCode=ZZZZ9999", "ready"},
      {"ClaimReferalCode?refCode=ZZZZ9999", "success"},
  };
  for (const auto& s : after) EXPECT_EQ(body(s.target), s.answer) << s.target;
}

TEST_F(ServerFixture, HostileRequestsAreRefusedAndTheServerGoesOn) {
  // Bad codes: each refused without touching the registry.
  for (const char* target :
       {"NewReferalCode", "NewReferalCode?refCode=", "NewReferalCode?refCode=ab3de7gh", "NewReferalCode?refCode=AB3DE7G",
        "NewReferalCode?refCode=AB3DE7GHJ", "NewReferalCode?refCode=AB3DE7G0", "NewReferalCode?refCode=AB3DE7GI",
        "NewReferalCode?refCode=AB3DE7G%00", "NewReferalCode?refCode=AB3DE7GH&refCode=ZZZZZZZZ",
        "RefCodeStatus?refCode=%2E%2E%2F%2E%2E", "ClaimReferalCode?refCode=",
        "RegisterNewAppInstall?deviceId=a%0Ab&appCodeName=qm3v", "RegisterNewAppInstall?deviceId=a",
        "FetchAppInstalls"}) {
    // The bad codes each break one rule: eight characters, capitals and digits without 0 or I, no
    // zero byte, and the parameter given just once. The rest have a missing parameter or a line
    // break in the device id.
    auto r = fetch(target);
    EXPECT_EQ(r.status, 400) << target;
    EXPECT_EQ(r.body.rfind("Fail |", 0), 0u) << target;
  }
  EXPECT_EQ(body("ClaimReferalCode?refCode=" + std::string(200, 'A')), "Fail | bad refCode");
  // The file appears with the first stored change, so its absence shows that none of the refusals
  // wrote anything.
  EXPECT_FALSE(fs::exists(registryDir / LocalServer::kRegistryFile));

  // Paths out of the storage folder, hidden files and links are not served.
  fs::path storage = dir.path() / "storage";
  fs::create_directories(storage);
  plat::Files::writeFileAtomic(storage / "puzz_1.txt", "one");
  plat::Files::writeFileAtomic(storage / ".hidden", "secret");
  plat::Files::writeFileAtomic(dir.path() / "outside.txt", "secret");
  fs::create_symlink(dir.path() / "outside.txt", storage / "link.txt");
  auto options = localsrv::LocalServerOptions::fromSourceTree(registryDir);
  options.storageDir = storage;
  // The folder is read from the options when the server is built, so changing it takes a new
  // server. The old one goes first, as both use the same registry.
  server.reset();
  server = std::make_unique<LocalServer>(options);
  EXPECT_EQ(body("qm3v/puzz_1.txt"), "one");
  for (const char* target : {"/qm3v/../config/build.json", "/qm3v/%2e%2e%2foutside.txt", "/qm3v/..%2Foutside.txt",
                             "/qm3v/.hidden", "/qm3v/link.txt", "/qm3v/", "/qm3v/sub/puzz_1.txt",
                             "/qm3v/puzz_1.txt%00.png", "/qm3v/%2Fetc%2Fpasswd"}) {
    // Sent raw, since an HTTP client may tidy up ".." in a path before sending it, and the server
    // would then not see the target as written here.
    std::string raw = testing_support::rawGet(server->port(), target);
    EXPECT_EQ(statusOf(raw), 404) << target;
    EXPECT_EQ(raw.find("secret"), std::string::npos) << target;
    EXPECT_EQ(raw.find("appCodeName"), std::string::npos) << target;
  }

  // Oversize requests: a long target, a long header, a body, a flood of bytes with no request line end.
  struct Raw {
    std::string name, request;
    std::vector<int> statuses;  // 0: closed without an answer
  };
  const std::string host = hostHeader(server->port());
  // Where two statuses are listed, either is accepted, because the limit that is met first
  // decides. The first target exceeds its limit only by the length of the path in front of the As,
  // so it tests the edge, while the second is far beyond it.
  const std::vector<Raw> raws = {
      {"long target",
       "GET /RefCodeStatus?refCode=" + std::string(LocalServer::kMaxTargetBytes, 'A') +
           " HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n",
       {414}},
      {"very long target", "GET /" + std::string(100000, 'a') + " HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n",
       {414}},
      {"long header",
       "GET / HTTP/1.1\r\n" + host + "X-A: " + std::string(100000, 'a') + "\r\nConnection: close\r\n\r\n",
       {400, 431}},
      {"body",
       "POST /NewReferalCode?refCode=AB3DE7GH HTTP/1.1\r\n" + host + "Content-Length: 100000\r\n"
       "Connection: close\r\n\r\n" +
           std::string(100000, 'b'),
       {405, 413}},
      {"no line end", std::string(50000, '\x01'), {0, 400}},
  };
  for (const auto& r : raws) {
    int status = statusOf(rawExchange(server->port(), r.request));
    EXPECT_NE(std::find(r.statuses.begin(), r.statuses.end(), status), r.statuses.end()) << r.name << ": " << status;
  }
  // The oversize POST carried a well-formed new code, so this also shows that it was not
  // registered on the way to being refused.
  EXPECT_FALSE(fs::exists(registryDir / LocalServer::kRegistryFile));
  // The same server that took all of the above must still answer an ordinary request.
  EXPECT_EQ(body(""), "ok");
}

TEST_F(ServerFixture, OnlyRequestsNamingTheServerItselfAndNotFromAWebPageAreServed) {
  const std::string port = std::to_string(server->port());
  // The one Host value that is accepted: the numeric loopback address with the port this server
  // got.
  const std::string own = hostHeader(server->port());
  struct Case {
    const char* name;
    std::string version, headers;
  };
  // Each entry differs from a proper request in one point. The last three do carry the right Host,
  // but add a second one or a header that browsers attach to a page's requests, and the right Host
  // must not outweigh that.
  const std::vector<Case> refused = {
      {"no host", "HTTP/1.0", ""},
      {"another name", "HTTP/1.1", "Host: evil.example\r\n"},
      {"another name on the port", "HTTP/1.1", "Host: evil.example:" + port + "\r\n"},
      {"a name for the loopback", "HTTP/1.1", "Host: localhost:" + port + "\r\n"},
      {"no port", "HTTP/1.1", "Host: 127.0.0.1\r\n"},
      {"another port", "HTTP/1.1", "Host: 127.0.0.1:" + std::to_string(server->port() + 1) + "\r\n"},
      {"two hosts", "HTTP/1.1", own + "Host: evil.example\r\n"},
      {"a page's fetch", "HTTP/1.1", own + "Origin: http://evil.example\r\n"},
      {"a page's image", "HTTP/1.1", own + "Sec-Fetch-Site: cross-site\r\n"},
  };
  for (const auto& c : refused) {
    // Targets that change the registry, since a web page could do harm by merely sending them,
    // without being able to read the answer.
    for (const char* target : {"/NewReferalCode?refCode=AB3DE7GH", "/ClaimReferalCode?refCode=AB3DE7GH",
                               "/RegisterNewAppInstall?deviceId=d&appCodeName=qm3v"}) {
      std::string raw = rawExchange(server->port(), std::string("GET ") + target + " " + c.version + "\r\n" +
                                                        c.headers + "Connection: close\r\n\r\n");
      EXPECT_EQ(statusOf(raw), 403) << c.name << " " << target;
    }
  }
  // Nothing was written by any of the 27 requests, so the refusal comes before the action and not
  // only in its answer.
  EXPECT_FALSE(fs::exists(registryDir / LocalServer::kRegistryFile));
  // The game's own requests, from its client and as they are sent.
  EXPECT_EQ(body("NewReferalCode?refCode=AB3DE7GH"), "success");
  // Claims the code just registered through the client, so it succeeds only if both ways reach the
  // same registry. Apart from the Host it carries nothing a browser would add.
  std::string raw = testing_support::rawGet(server->port(), "/ClaimReferalCode?refCode=AB3DE7GH");
  EXPECT_EQ(testing_support::bodyOf(raw), "success");
}

TEST(LocalServerAddresses, TheConfigurationChoosesLocalOrReal) {
  testing_support::TempDir dir;
  plat::Console console(false);
  const plat::Json real = {{"timeSourceUrl", "http://time.example/"},
                           {"configUrl", "http://conf.example/getremoteconf"},
                           {"installServerBase", "http://install.example/"},
                           {"referralServerBase", "http://install.example/"},
                           {"storageFolderUrl", "http://files.example/qm3v/"}};
  // The same five addresses as in the configuration above, in the order of the struct's fields;
  // the two lists must be changed together.
  const localsrv::ServerAddresses configured{"http://time.example/", "http://conf.example/getremoteconf",
                                             "http://install.example/", "http://install.example/",
                                             "http://files.example/qm3v/"};
  LocalServer running(localsrv::LocalServerOptions::fromSourceTree(dir.path()));
  // The port is known only once the server runs, so the expected local addresses are built from it
  // here.
  const std::string base = "http://127.0.0.1:" + std::to_string(running.port()) + "/";
  const localsrv::ServerAddresses local{base, base + "getremoteconf", base, base, base + "qm3v/"};
  EXPECT_EQ(localsrv::localAddresses(running), local);

  struct Case {
    const char* name;
    plat::Json flag;  // null: no key
    bool withServer;
    bool wantsLocal;
  };
  // Only the JSON value true asks for the local server; the text "true" does not, and neither does
  // a missing key. The last case asks for it while none runs.
  for (const Case& c : {Case{"true", true, true, true}, Case{"false", false, true, false},
                        Case{"absent", nullptr, true, false}, Case{"text", "true", true, false},
                        Case{"true, none running", true, false, true}}) {
    SCOPED_TRACE(c.name);
    plat::Json values = real;
    // A null flag leaves the key out altogether, which is a different case from storing null under
    // it.
    if (!c.flag.is_null()) values["localServer"] = c.flag;
    plat::BuildConfig config(values);
    EXPECT_EQ(localsrv::wantsLocalServer(config), c.wantsLocal);
    // Local addresses need both the wish and a running server. With the wish alone, as in the last
    // case, the configured ones are used.
    EXPECT_EQ(localsrv::effectiveAddresses(config, c.withServer ? &running : nullptr),
              c.wantsLocal && c.withServer ? local : configured);

    // With real addresses nothing starts and the configuration stays as it was.
    auto started = localsrv::startIfWanted(config, localsrv::LocalServerOptions::fromSourceTree(dir.path()), console);
    EXPECT_EQ(started != nullptr, c.wantsLocal);
    // startIfWanted starts a second server with a port of its own and writes its addresses into
    // the configuration. They are therefore compared with those of started and not with local,
    // which belongs to the server above.
    EXPECT_EQ(localsrv::configuredAddresses(config), started ? localAddresses(*started) : configured);
  }
}
