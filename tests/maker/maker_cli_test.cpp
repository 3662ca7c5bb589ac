// The built tool as a developer runs it: a child process started in a project folder of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fixture_project.hpp"
#include "maker/commands.hpp"
#include "platform/base/files.hpp"

namespace fs = std::filesystem;

namespace {

// The tool is built beside the test program.
fs::path makerProgram() { return fs::read_symlink("/proc/self/exe").parent_path() / "maker"; }

struct Run {
  int status = -1;
  std::string out, err;
};

Run runMaker(const fs::path& workingDir, const std::string& args) {
  testing_support::TempDir streams;
  const std::string command = "cd '" + workingDir.string() + "' && '" + makerProgram().string() + "' " + args +
                              " >'" + (streams.path() / "out").string() + "' 2>'" +
                              (streams.path() / "err").string() + "' </dev/null";
  const int raw = std::system(command.c_str());
  Run r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = plat::Files::readFile(streams.path() / "out").value_or("");
  r.err = plat::Files::readFile(streams.path() / "err").value_or("");
  return r;
}

std::string lastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t.substr(t.rfind('\n') + 1);
}

struct MakerCli : ::testing::Test {
  testing_support::FixtureProject project;
  void SetUp() override { ASSERT_TRUE(fs::exists(makerProgram())) << makerProgram() << " is not built"; }
};

}  // namespace

TEST_F(MakerCli, UsesThePathsOfTheProjectFolderItRunsFromAndShowsThem) {
  auto help = runMaker(project.root(), "--help");
  EXPECT_EQ(help.status, 0);
  for (const char* rel : {"banks/clues_raw.tsv", "banks/whitelist.tsv", "data/puzzles.txt", "maker/daily_puzzles.txt"})
    EXPECT_NE(help.out.find((project.root() / rel).string()), std::string::npos) << rel << "\n" << help.out;
  EXPECT_EQ(help.out.find(std::string(SC_SOURCE_DIR) + "/banks"), std::string::npos);

  // The folder's own two records are checked, not the project's shipped lists.
  auto check = runMaker(project.root(), "check");
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(lastLine(check.out), "check summary: 2 records (1 story, 1 daily), 0 ambiguous, 0 breaking a rule");

  auto exported = runMaker(project.root(), "export 1 --seed 4");
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_TRUE(fs::exists(project.root() / "puzz_1.txt"));
}

TEST_F(MakerCli, ExitsWithOneWhenACheckFindsAProblem) {
  core::PuzzleRecord five = testing_support::sample20("id_2");
  five.clues.pop_back();
  project.daily.push_back(five);
  project.writeLists();
  auto check = runMaker(project.root(), "check");
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("\nrecord error\tdaily 2\tid_2\tpuzzle==6\n"), std::string::npos) << check.out;
  EXPECT_EQ(lastLine(check.out), "check summary: 3 records (1 story, 2 daily), 0 ambiguous, 1 breaking a rule");

  // Every puzzle this bank gives is ambiguous: printed in full, then a failure.
  auto generated = runMaker(project.root(), "generate --seed 11");
  EXPECT_EQ(generated.status, 1);
  EXPECT_NE(generated.out.find("\ncheck error \tpuzz_id_2\t"), std::string::npos);
  EXPECT_EQ(lastLine(generated.out), "MAIN MAKER END");
  EXPECT_EQ(generated.err.rfind("maker: puzz_id_2 is ambiguous: ", 0), 0u) << generated.err;
}

TEST_F(MakerCli, ExportNamesAMissingFolderAndATooLargeNumberAsTyped) {
  auto missing = runMaker(project.root(), "export 1 --docs no_such_folder");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "maker: File error: no_such_folder: no such folder\n");
  auto large = runMaker(project.root(), "export 99999999999999999999");
  EXPECT_EQ(large.status, 1);
  EXPECT_EQ(large.err, "maker: ERROR no daily puzzle 99999999999999999999 (the list holds 1)\n");
  // The empty clue of a bank line stops the bank's load.
  std::ofstream(project.root() / "banks/clues_raw.tsv", std::ios::binary) << "\tالكتاب\n";
  auto empty = runMaker(project.root(), "generate --seed 1");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "maker: " + (project.root() / "banks/clues_raw.tsv").string() + ":1: ERROR empty clue\n");
}

TEST(ProjectFolder, TheWorkingFolderFirstThenTheFoldersAboveTheProgram) {
  testing_support::FixtureProject a, b;
  testing_support::TempDir elsewhere;
  fs::create_directories(b.root() / "build/dev");
  const fs::path program = b.root() / "build/dev/maker";
  EXPECT_EQ(maker::findProjectFolder(a.root(), program), a.root());
  EXPECT_EQ(maker::findProjectFolder(elsewhere.path(), program), b.root());
  EXPECT_EQ(maker::findProjectFolder(elsewhere.path(), elsewhere.path() / "maker"), std::nullopt);
  EXPECT_EQ(maker::pathsUnder(a.root()).story, a.root() / "data/puzzles.txt");
  EXPECT_EQ(maker::pathsUnder({}).bank, fs::path("banks/clues_raw.tsv"));
}
