// The registry file under real failures: a file size limit (a full disk), a writer killed at a
// random moment, damaged files, files that cannot be read, and a file at the size it is read up to.
#include "server/registry.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/files.hpp"
#include "platform/base/http.hpp"
#include "platform/base/json.hpp"
#include "platform/base/loop.hpp"
#include "server/local_server.hpp"
#include "server/raw_http.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using localsrv::Registry;
using testing_support::bodyOf;
using testing_support::rawGet;
using testing_support::statusOf;

namespace {

// Writes of more than maxBytes to any file fail (EFBIG) while this lives, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t maxBytes) {
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write over the
    // limit returns an error that the code under test can handle.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    // Only the soft limit drops. The hard limit stays as it was, so the destructor can raise the
    // soft one again without privileges.
    lim.rlim_cur = maxBytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    // The handler goes back only after the limit is lifted, so no write meets the low limit with
    // the default action in place.
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

std::string code(int i) {
  std::string s = std::to_string(i);
  // Pads on the left with 'A' to 8 characters: 3000 gives "AAAA3000". The min keeps the
  // subtraction from wrapping below zero for longer numbers.
  return std::string(8 - std::min<std::size_t>(8, s.size()), 'A') + s;
}

// The body of a GET of the server.
std::string get(const localsrv::LocalServer& server, const std::string& target) {
  return bodyOf(rawGet(server.port(), "/" + target));
}

// Counts the temporary files of unfinished writes, known by ".tmp." in their names.
std::size_t leftovers(const fs::path& dir) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp.") != std::string::npos) ++n;
  return n;
}

}  // namespace

TEST(Registry, AFailedWriteKeepsTheOldFileAndIsNotAnsweredAsDone) {
  testing_support::TempDir dir;
  plat::Files files(dir.path() / "docs", SC_SOURCE_DIR);
  plat::Loop loop;
  auto http = plat::makeCurlHttp(loop, files);
  auto options = localsrv::LocalServerOptions::fromSourceTree(dir.path() / "reg");
  auto server = std::make_unique<localsrv::LocalServer>(options);
  // Turns the asynchronous get into a plain call by running the loop until the answer arrives.
  // After 10 seconds without one the test fails and a default response comes back. The server is
  // captured by reference, so calls after the restart below use the new server's address.
  auto fetch = [&](const std::string& target) {
    std::optional<plat::HttpResponse> got;
    http->get(server->baseUrl() + target, [&](const plat::HttpResponse& r) { got = r; });
    EXPECT_TRUE(loop.runUntil([&] { return got.has_value(); }, 10000));
    return got.value_or(plat::HttpResponse{});
  };
  const fs::path file = options.registryDir / localsrv::LocalServer::kRegistryFile;

  EXPECT_EQ(fetch("NewReferalCode?refCode=AB3DE7GH").body, "success");
  EXPECT_EQ(fetch("RegisterNewAppInstall?deviceId=d1&appCodeName=qm3v").body, "success");
  const std::string before = plat::Files::readFile(file).value();
  {
    // The limit holds for the whole process, so it reaches the server made above. One stored code
    // with its "claimed" entry is already longer than 16 bytes.
    FileSizeLimit full(16);
    for (const char* target : {"NewReferalCode?refCode=ZZZZ9999", "ClaimReferalCode?refCode=AB3DE7GH",
                               "RegisterNewAppInstall?deviceId=d2&appCodeName=qm3v"}) {
      auto r = fetch(target);
      EXPECT_EQ(r.status, 503) << target;
      EXPECT_EQ(r.body, "Fail | could not store") << target;
    }
  }
  EXPECT_EQ(plat::Files::readFile(file).value(), before);
  EXPECT_EQ(leftovers(options.registryDir), 0u);
  // Nothing half-done stays in memory either, and the same requests go through once space is back.
  EXPECT_EQ(fetch("RefCodeStatus?refCode=ZZZZ9999").body, "Fail | no such refCode registered");
  // Still "ready": the claim answered with 503 must not show as claimed.
  EXPECT_EQ(fetch("RefCodeStatus?refCode=AB3DE7GH").body, "ready");
  EXPECT_EQ(fetch("FetchAppInstalls?deviceId=d2").body, "[]");
  EXPECT_EQ(fetch("ClaimReferalCode?refCode=AB3DE7GH").body, "success");
  // The old server is gone before the new one starts, so the answers below can only come from the
  // file.
  server.reset();
  server = std::make_unique<localsrv::LocalServer>(options);
  EXPECT_EQ(fetch("RefCodeStatus?refCode=AB3DE7GH").body, "claimed");
  EXPECT_EQ(fetch("FetchAppInstalls?deviceId=d1").body, R"(["qm3v"])");
}

TEST(Registry, AWriterKilledAtAnyMomentLeavesAReadableRegistry) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / "registry.json";
  constexpr int kBase = 3000;
  // A large file, so that a kill often lands inside a write.
  plat::Json codes = plat::Json::object();
  for (int i = 0; i < kBase; ++i) codes[code(i)] = {{"claimed", false}};
  ASSERT_TRUE(plat::Files::writeFileAtomic(
      file, plat::dumpJsonPretty(plat::Json{{"codes", codes}, {"installs", plat::Json::object()}})));
  int next = kBase;
  for (int delayMs : {3, 11, 29, 57}) {
    SCOPED_TRACE(delayMs);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Rewrites the whole file again and again until killed.
      Registry r(file);
      for (int i = next;; ++i) r.registerCode(code(i));
    }
    ::usleep(static_cast<useconds_t>(delayMs) * 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    Registry after(file);
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".corrupt")));
    EXPECT_EQ(leftovers(dir.path()), 0u);
    for (int i : {0, kBase / 2, kBase - 1}) EXPECT_EQ(after.state(code(i)), Registry::CodeState::Ready) << i;
    // Codes written by the child are there in order: a prefix of what it sent.
    while (after.state(code(next)) == Registry::CodeState::Ready) ++next;
    EXPECT_EQ(after.state(code(next + 1)), Registry::CodeState::NotRegistered);
  }
}

TEST(Registry, DamagedFilesAreKeptAsideNumberedAndEntriesOfTheWrongShapeAreSkipped) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / localsrv::LocalServer::kRegistryFile;
  auto slot = [&](int i) { return fs::path(file.string() + ".corrupt" + (i == 1 ? "" : "." + std::to_string(i))); };
  // Over the size the registry reads, though valid JSON.
  const std::string huge = R"({"codes": {}, "installs": {"d": [")" + std::string(Registry::kMaxFileBytes, 'a') + R"("]}})";
  const std::string deep = R"({"codes": )" + std::string(100000, '[') + "}";
  const std::vector<std::string> damaged = {"{not json", "[]", R"({"codes": []})", "\"text\"", huge, deep, "{last"};
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(plat::Files::writeFileAtomic(file, damaged[i]));
    localsrv::LocalServer server(localsrv::LocalServerOptions::fromSourceTree(dir.path()));
    EXPECT_EQ(get(server, "RefCodeStatus?refCode=AB3DE7GH"), "Fail | no such refCode registered");
    EXPECT_EQ(get(server, "NewReferalCode?refCode=AB3DE7GH"), "success");
    fs::remove(file);
  }
  // One copy per slot, the last slot taking the newest.
  for (int i = 1; i <= Registry::kCorruptSlots; ++i) {
    SCOPED_TRACE(i);
    const std::string& expected = i < Registry::kCorruptSlots ? damaged[i - 1] : damaged.back();
    // Not EXPECT_EQ: a failure would print a diff of megabytes.
    EXPECT_TRUE(plat::Files::readFile(slot(i), 2 * Registry::kMaxFileBytes) == expected) << "slot " << i;
  }
  EXPECT_FALSE(fs::exists(slot(Registry::kCorruptSlots + 1)));

  ASSERT_TRUE(plat::Files::writeFileAtomic(
      file, R"({"codes": {"AAAAAAAA": {"claimed": true}, "BBBBBBBB": {"claimed": "yes"}, "CCCCCCCC": 1},
                "installs": {"d1": ["qm3v", 7], "d2": "qm3v"}})"));
  Registry r(file);
  EXPECT_EQ(r.state("AAAAAAAA"), Registry::CodeState::Claimed);
  EXPECT_EQ(r.state("BBBBBBBB"), Registry::CodeState::NotRegistered);
  EXPECT_EQ(r.state("CCCCCCCC"), Registry::CodeState::NotRegistered);
  EXPECT_EQ(r.installs("d1"), std::vector<std::string>{"qm3v"});
  EXPECT_EQ(r.installs("d2"), std::vector<std::string>{});
}

TEST(Registry, AFileThatCannotBeReadIsLeftAloneAndEveryRequestFailsUntilItCanBe) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / localsrv::LocalServer::kRegistryFile;
  const fs::path kept = dir.path() / "kept.json";
  auto server = std::make_unique<localsrv::LocalServer>(localsrv::LocalServerOptions::fromSourceTree(dir.path()));
  ASSERT_EQ(get(*server, "NewReferalCode?refCode=AB3DE7GH"), "success");
  ASSERT_EQ(get(*server, "RegisterNewAppInstall?deviceId=d1&appCodeName=qm3v"), "success");

  // A folder in the file's place: opened, but not a file that can be read.
  fs::rename(file, kept);
  fs::create_directory(file);
  plat::Files::writeFileAtomic(file / "inside", "x");
  for (int restart = 0; restart < 2; ++restart) {
    SCOPED_TRACE(restart);
    for (const char* target : {"RefCodeStatus?refCode=AB3DE7GH", "ClaimReferalCode?refCode=AB3DE7GH",
                               "NewReferalCode?refCode=ZZZZ9999", "FetchAppInstalls?deviceId=d1",
                               "RegisterNewAppInstall?deviceId=d2&appCodeName=qm3v"}) {
      std::string raw = rawGet(server->port(), std::string("/") + target);
      EXPECT_EQ(statusOf(raw), 503) << target;
      EXPECT_EQ(bodyOf(raw), "Fail | registry cannot be read") << target;
    }
    EXPECT_TRUE(fs::is_regular_file(file / "inside"));
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
    // A new start leaves it as it is too.
    server = std::make_unique<localsrv::LocalServer>(localsrv::LocalServerOptions::fromSourceTree(dir.path()));
  }
  // Readable again: the same server answers from it, nothing lost.
  fs::remove_all(file);
  fs::rename(kept, file);
  EXPECT_EQ(get(*server, "RefCodeStatus?refCode=AB3DE7GH"), "ready");
  EXPECT_EQ(get(*server, "FetchAppInstalls?deviceId=d1"), R"(["qm3v"])");
  EXPECT_EQ(get(*server, "ClaimReferalCode?refCode=AB3DE7GH"), "success");
}

TEST(Registry, AFileWithoutReadPermissionIsLeftAlone) {
  testing_support::TempDir dir;
  const fs::path folder = dir.path() / "reg";
  const fs::path file = folder / localsrv::LocalServer::kRegistryFile;
  {
    localsrv::LocalServer server(localsrv::LocalServerOptions::fromSourceTree(folder));
    ASSERT_EQ(get(server, "NewReferalCode?refCode=AB3DE7GH"), "success");
  }
  const std::string before = plat::Files::readFile(file).value();
  // Root reads any file, so as root the server runs in a child that has given up its rights; the
  // folder stays the child's to write, so only the file's own mode keeps it from being read.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  }
  ::chmod(file.c_str(), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    if (::access(file.c_str(), R_OK) == 0) ::_exit(77);
    int failed = 0;
    {
      localsrv::LocalServer server(localsrv::LocalServerOptions::fromSourceTree(folder));
      for (const char* target : {"/RefCodeStatus?refCode=AB3DE7GH", "/NewReferalCode?refCode=ZZZZ9999"})
        if (bodyOf(rawGet(server.port(), target)) != "Fail | registry cannot be read") failed |= 1;
    }
    ::_exit(failed);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(file.c_str(), 0644);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "no user without the right to read the file";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a request was not answered as failed";
  EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
  EXPECT_EQ(plat::Files::readFile(file), before);
}

TEST(Registry, NoChangeMakesTheFileLargerThanItIsReadBack) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / localsrv::LocalServer::kRegistryFile;
  // A registry a few bytes short of the size it is read up to, laid out as the registry writes it.
  constexpr std::size_t kRoom = 10;
  nlohmann::json codes = nlohmann::json::object();
  for (int i = 0; i < 20000; ++i) codes[code(i)] = {{"claimed", false}};
  auto layout = [&](std::size_t pad) {
    return nlohmann::json{{"codes", codes}, {"installs", {{"d1", nlohmann::json::array({std::string(pad, 'p')})}}}}
        .dump(2);
  };
  const std::string text = layout(Registry::kMaxFileBytes - kRoom - layout(0).size());
  ASSERT_EQ(text.size(), Registry::kMaxFileBytes - kRoom);
  ASSERT_TRUE(plat::Files::writeFileAtomic(file, text));

  auto server = std::make_unique<localsrv::LocalServer>(localsrv::LocalServerOptions::fromSourceTree(dir.path()));
  for (const char* target : {"/NewReferalCode?refCode=ZZZZ9999", "/RegisterNewAppInstall?deviceId=d2&appCodeName=qm3v",
                             "/RegisterNewAppInstall?deviceId=d1&appCodeName=qm3v"}) {
    std::string raw = rawGet(server->port(), target);
    EXPECT_EQ(statusOf(raw), 507) << target;
    EXPECT_EQ(bodyOf(raw), "Fail | registry full") << target;
  }
  EXPECT_TRUE(plat::Files::readFile(file, 2 * Registry::kMaxFileBytes) == text) << "the file changed";
  // A claim takes no room.
  EXPECT_EQ(get(*server, "ClaimReferalCode?refCode=" + code(7)), "success");
  // The next start reads every code.
  server = std::make_unique<localsrv::LocalServer>(localsrv::LocalServerOptions::fromSourceTree(dir.path()));
  EXPECT_EQ(get(*server, "RefCodeStatus?refCode=" + code(7)), "claimed");
  EXPECT_EQ(get(*server, "RefCodeStatus?refCode=" + code(19999)), "ready");
  EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
}
