// Several local servers over one registry folder, as when two games run on one machine: in one
// process, and in two processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/local_server.hpp"
#include "server/raw_http.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using localsrv::LocalServer;
using testing_support::bodyOf;
using testing_support::rawGet;

namespace {

std::string get(int port, const std::string& target) { return bodyOf(rawGet(port, "/" + target)); }

// Codes of the game's alphabet: a prefix of six symbols and two for i.
std::string code(const std::string& prefix, int i) {
  static const std::string symbols = "123456789ABCDEFGHJKMNPQRSTUVWXYZ";
  return prefix + symbols[static_cast<std::size_t>(i / 32)] + symbols[static_cast<std::size_t>(i % 32)];
}

// Claims code through every port at once; the answers in the order of ports.
std::vector<std::string> claimAtOnce(const std::vector<int>& ports, const std::string& c) {
  std::vector<std::string> answers(ports.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < ports.size(); ++i)
    threads.emplace_back([&, i] { answers[i] = get(ports[i], "ClaimReferalCode?refCode=" + c); });
  for (auto& t : threads) t.join();
  return answers;
}

// Each claimed through every port at once: exactly one "success", the others "already claimed".
void expectClaimedOnce(const std::vector<int>& ports, const std::vector<std::string>& codes) {
  for (const auto& c : codes) {
    auto answers = claimAtOnce(ports, c);
    int successes = 0;
    for (const auto& a : answers) {
      if (a == "success")
        ++successes;
      else
        EXPECT_EQ(a, "Fail | refCode already claimed") << c;
    }
    EXPECT_EQ(successes, 1) << c;
  }
}

// Registers codes through port, on a thread of its own.
std::thread registerAll(int port, std::vector<std::string> codes) {
  return std::thread([port, codes = std::move(codes)] {
    for (const auto& c : codes) EXPECT_EQ(get(port, "NewReferalCode?refCode=" + c), "success") << c;
  });
}

std::vector<std::string> codes(const std::string& prefix, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(code(prefix, i));
  return out;
}

// Codes a first server registers before the test's servers start, so that they find them in the file.
std::vector<std::string> registeredBefore(const localsrv::LocalServerOptions& options) {
  const auto before = codes("BFRHND", 24);
  LocalServer first(options);
  for (const auto& c : before) EXPECT_EQ(get(first.port(), "NewReferalCode?refCode=" + c), "success");
  return before;
}

// A local server in a process of its own over folder, until it is sent a byte.
struct ServerProcess {
  pid_t pid = -1;
  int port = -1;
  int stop = -1;  // the pipe the child waits on (a later child holds a copy too: a byte, not EOF, stops it)

  explicit ServerProcess(const fs::path& folder) {
    int portPipe[2], stopPipe[2];
    if (::pipe(portPipe) != 0 || ::pipe(stopPipe) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(portPipe[0]);
      ::close(stopPipe[1]);
      ::alarm(60);  // never outlives a stuck test
      {
        LocalServer server(localsrv::LocalServerOptions::fromSourceTree(folder));
        int p = server.port();
        if (::write(portPipe[1], &p, sizeof p) != sizeof p) ::_exit(2);
        char c;
        [[maybe_unused]] auto n = ::read(stopPipe[0], &c, 1);
      }
      ::_exit(0);
    }
    ::close(portPipe[1]);
    ::close(stopPipe[0]);
    stop = stopPipe[1];
    if (pid < 0 || ::read(portPipe[0], &port, sizeof port) != sizeof port) port = -1;
    ::close(portPipe[0]);
  }
  // The child's exit status.
  int finish() {
    if (stop >= 0) {
      [[maybe_unused]] auto n = ::write(stop, "x", 1);
      ::close(stop);
    }
    stop = -1;
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  ~ServerProcess() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      finish();
    }
  }
};

}  // namespace

TEST(SharedRegistry, TwoServersOverOneFolderAreOneRegistry) {
  testing_support::TempDir dir;
  auto options = localsrv::LocalServerOptions::fromSourceTree(dir.path());
  // Codes both servers find in the file when they start.
  const auto before = registeredBefore(options);
  LocalServer a(options), b(options);

  // Made in either, known to both.
  EXPECT_EQ(get(a.port(), "NewReferalCode?refCode=AAAA1111"), "success");
  EXPECT_EQ(get(b.port(), "RefCodeStatus?refCode=AAAA1111"), "ready");
  EXPECT_EQ(get(b.port(), "NewReferalCode?refCode=AAAA1111"), "Fail | already registered");
  EXPECT_EQ(get(b.port(), "NewReferalCode?refCode=BBBB2222"), "success");
  EXPECT_EQ(get(a.port(), "ClaimReferalCode?refCode=BBBB2222"), "success");
  EXPECT_EQ(get(b.port(), "RefCodeStatus?refCode=BBBB2222"), "claimed");
  EXPECT_EQ(get(b.port(), "ClaimReferalCode?refCode=BBBB2222"), "Fail | refCode already claimed");
  EXPECT_EQ(get(a.port(), "RegisterNewAppInstall?deviceId=d1&appCodeName=qm3v"), "success");
  EXPECT_EQ(get(b.port(), "FetchAppInstalls?deviceId=d1"), R"(["qm3v"])");

  // Registrations through both at once: none lost.
  const auto fromA = codes("AAAAAA", 30), fromB = codes("BBBBBB", 30);
  auto ta = registerAll(a.port(), fromA), tb = registerAll(b.port(), fromB);
  ta.join();
  tb.join();
  // Codes both had loaded, and codes each made, claimed through both at once: paid once.
  expectClaimedOnce({a.port(), b.port()}, before);
  expectClaimedOnce({a.port(), b.port()}, fromA);
  expectClaimedOnce({b.port(), a.port()}, fromB);

  LocalServer after(options);
  for (const auto* list : {&before, &fromA, &fromB})
    for (const auto& c : *list) EXPECT_EQ(get(after.port(), "RefCodeStatus?refCode=" + c), "claimed") << c;
  EXPECT_EQ(get(after.port(), "RefCodeStatus?refCode=AAAA1111"), "ready");
}

TEST(SharedRegistry, TwoProcessesOverOneFolderAreOneRegistry) {
  testing_support::TempDir dir;
  auto options = localsrv::LocalServerOptions::fromSourceTree(dir.path());
  const auto before = registeredBefore(options);
  // The servers' threads start in the children only, after the fork.
  ServerProcess one(dir.path()), two(dir.path());
  ASSERT_GT(one.port, 0);
  ASSERT_GT(two.port, 0);

  const auto fromOne = codes("AAAAAA", 30), fromTwo = codes("BBBBBB", 30);
  auto t1 = registerAll(one.port, fromOne), t2 = registerAll(two.port, fromTwo);
  t1.join();
  t2.join();
  for (const auto& c : fromOne) EXPECT_EQ(get(two.port, "RefCodeStatus?refCode=" + c), "ready") << c;
  for (const auto& c : fromTwo) EXPECT_EQ(get(one.port, "RefCodeStatus?refCode=" + c), "ready") << c;
  expectClaimedOnce({one.port, two.port}, before);
  expectClaimedOnce({two.port, one.port}, fromOne);
  expectClaimedOnce({one.port, two.port}, fromTwo);
  EXPECT_EQ(one.finish(), 0);
  EXPECT_EQ(two.finish(), 0);

  LocalServer after(options);
  for (const auto* list : {&before, &fromOne, &fromTwo})
    for (const auto& c : *list) EXPECT_EQ(get(after.port(), "RefCodeStatus?refCode=" + c), "claimed") << c;
}
