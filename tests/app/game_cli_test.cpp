// The built game as a person runs it headless: a child process in a working folder of its own, with
// a temporary folder of its own (TMPDIR).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/files.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

// The game is built beside the test program.
fs::path gameProgram() { return fs::read_symlink("/proc/self/exe").parent_path() / "game"; }

struct Outcome {
  int status = -1;
  std::string out, err;
};

struct GameCli : ::testing::Test {
  testing_support::TempDir root;
  const fs::path work = root.path() / "work", temp = root.path() / "tmp";

  void SetUp() override {
    ASSERT_TRUE(fs::exists(gameProgram())) << gameProgram() << " is not built";
    fs::create_directories(work);
    fs::create_directories(temp);
  }
  Outcome runGame(const std::string& script, const std::string& args = "") {
    const fs::path file = root.path() / "steps.txt";
    plat::Files::writeFileAtomic(file, script);
    const std::string command = "cd '" + work.string() + "' && TMPDIR='" + temp.string() + "' '" +
                                gameProgram().string() + "' --headless --script '" + file.string() + "' --server-dir '" +
                                (root.path() / "server").string() + "' " + args +
                                " >'" + (root.path() / "out").string() + "' 2>'" + (root.path() / "err").string() +
                                "' </dev/null";
    const int raw = std::system(command.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = plat::Files::readFile(root.path() / "out").value_or("");
    r.err = plat::Files::readFile(root.path() / "err").value_or("");
    return r;
  }
  static std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
};

}  // namespace

TEST_F(GameCli, AHeadlessRunLeavesOnlyItsScreenshotsInTheTemporaryFolder) {
  // Past the splash onto the menu, a screenshot, the developer's cup, and a step that fails.
  auto r = runGame("wait 4000\nscreenshot menu.png\ntap mmCup\ntap nobody\n");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(entries(work).empty());  // nothing where the game was run from
  EXPECT_EQ(entries(temp), std::vector<std::string>{"menu.png"}) << r.out;  // its documents folder is gone
  EXPECT_NE(r.out.find("script: screenshots go to " + temp.string() + "\n"), std::string::npos) << r.out;
  // The link the cup opens is printed, as in the window.
  EXPECT_NE(r.out.find("\nopenURL\thttps://"), std::string::npos) << r.out;
}

TEST_F(GameCli, AGivenDocumentsFolderStays) {
  const fs::path docs = root.path() / "docs";
  auto r = runGame("wait 4000\n", "--documents '" + docs.string() + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(docs / "settings"));
  EXPECT_TRUE(entries(temp).empty());
}

TEST_F(GameCli, PlatformIsRefusedWithAMessage) {
  auto r = runGame("wait 100\n", "--device platform=ios");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("device override \"platform=ios\": the platform follows the model"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("isAndroid\ttrue"), std::string::npos) << r.out;
}
