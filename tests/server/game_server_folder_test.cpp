// The built game, headless, keeps the local server's registry where the window does: in the one
// folder of the machine, whatever its documents folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/files.hpp"
#include "platform/base/json.hpp"
#include "server/local_server.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs the game with args and the home folders under home; its exit status, -1 when it did not
// end within a minute.
int runGame(const fs::path& home, std::vector<std::string> args) {
#ifdef SC_GAME_BINARY
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0) env.emplace_back(*e);
  env.push_back("HOME=" + home.string());
  env.push_back("XDG_DATA_HOME=" + (home / "data").string());
  args.insert(args.begin(), SC_GAME_BINARY);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int err = posix_spawn(&pid, SC_GAME_BINARY, &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (err != 0) return -1;
  int status = 0;
  for (int i = 0; i < 600; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
#else
  (void)home;
  (void)args;
#endif
  return -1;
}

}  // namespace

TEST(GameServerFolder, HeadlessRunsShareTheMachinesRegistryUnlessGivenAnother) {
#ifndef SC_GAME_BINARY
  GTEST_SKIP() << "the game is not built";
#endif
  testing_support::TempDir dir;
  const fs::path home = dir.path() / "home";
  const fs::path script = dir.path() / "steps.txt";
  ASSERT_TRUE(plat::Files::writeFileAtomic(script, "wait 1000\n"));
  const fs::path shared = home / "data" / "syllable-crossword-server" / localsrv::LocalServer::kRegistryFile;

  // Two runs over two documents folders: the install of each lands in the one shared registry.
  for (const char* docs : {"docs1", "docs2"}) {
    SCOPED_TRACE(docs);
    ASSERT_EQ(runGame(home, {"--headless", "--script", script.string(), "--documents", (dir.path() / docs).string()}), 0);
    EXPECT_TRUE(fs::is_regular_file(shared));
    EXPECT_FALSE(fs::exists(dir.path() / docs / localsrv::LocalServer::kRegistryFile));
  }
  const std::string before = plat::Files::readFile(shared).value();
  auto registry = plat::parseJson(before);
  ASSERT_TRUE(registry);
  const plat::Json* installs = plat::jget::object(*registry, "installs");
  ASSERT_TRUE(installs);
  EXPECT_EQ(installs->size(), 2u) << before;  // one device per documents folder

  // A folder of its own when asked for one.
  const fs::path own = dir.path() / "own";
  ASSERT_EQ(runGame(home, {"--headless", "--script", script.string(), "--documents", (dir.path() / "docs3").string(),
                           "--server-dir", own.string()}),
            0);
  EXPECT_TRUE(fs::is_regular_file(own / localsrv::LocalServer::kRegistryFile));
  EXPECT_EQ(plat::Files::readFile(shared), before);
}
