/*
 * Exercises plat::Files in real temporary folders: which names it accepts, how it resolves
 * relative folders, and what a reader finds after a write that succeeded, was refused or failed
 * part-way. The tests that touch the disk each work inside a TempDir of their own, so no stored
 * file passes from one to another. Failure comes either from the setFailWrites switch or from a
 * file size limit set in a forked child.
 */
#include "platform/base/files.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <optional>

#include "support/temp_dir.hpp"

using plat::Files;

TEST(Files, NamesAreChecked) {
  // plain is what validName must say and rel what validRelPath must say. "a/b" fails the first and
  // passes the second; "a/../b" fails both, as one ".." part is enough.
  struct Case {
    const char* name;
    bool plain;
    bool rel;
  } cases[] = {{"settings", true, true},   {"a.png", true, true},      {"", false, false},
               {"..", false, false},       {".", false, false},        {"a/b", false, true},
               {"../x", false, false},     {"a/../b", false, false},   {"/abs", false, false},
               {"a\\b", false, false},     {"a//b", false, false},     {"ui/x.png", false, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(Files::validName(c.name), c.plain) << c.name;
    EXPECT_EQ(Files::validRelPath(c.name), c.rel) << c.name;
  }
  // The length keeps the NUL inside the string; built from the bare literal it would end there,
  // and only "a" would be tested.
  EXPECT_FALSE(Files::validName(std::string("a\0b", 3)));
}

TEST(Files, RelativeFoldersGiveAbsolutePaths) {
  testing_support::TempDir dir;
  // Symbolic links are resolved first, because whole paths are compared below and current_path()
  // reports the resolved folder.
  const auto root = std::filesystem::canonical(dir.path());
  std::optional<Files> files;
  {
    // The old folder is stored by the member initialiser, before the constructor body changes it,
    // and put back when the block ends.
    struct InFolder {
      std::filesystem::path was = std::filesystem::current_path();
      explicit InFolder(const std::filesystem::path& p) { std::filesystem::current_path(p); }
      ~InFolder() { std::filesystem::current_path(was); }
    } in(root);
    files.emplace("d6", "res");
  }
  // Made in another working directory, the paths still name the same files, for any reader.
  EXPECT_EQ(files->documentsDir(), root / "d6");
  EXPECT_EQ(files->docPath("Q5.png"), root / "d6" / "Q5.png");
  EXPECT_EQ(files->resPath("res/a.png"), root / "res" / "res" / "a.png");
  ASSERT_TRUE(files->writeDoc("store", "x"));
  EXPECT_EQ(Files::readFile(root / "d6" / "store"), "x");
}

TEST(Files, WriteIsWholeAndLeavesNoTemporaryFile) {
  testing_support::TempDir dir;
  Files files(dir.path() / "docs", dir.path() / "res");
  // The longer text goes first, so an overwrite that did not shorten the file would leave a tail
  // behind "second".
  ASSERT_TRUE(files.writeDoc("store", "first version, longer"));
  ASSERT_TRUE(files.writeDoc("store", "second"));
  EXPECT_EQ(files.readDoc("store"), "second");
  int count = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path() / "docs")) ++count;
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(files.writeDoc("../escape", "x"));
  // "../escape" would land beside docs, directly in the temporary folder, so that is where to
  // look.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape"));
}

TEST(Files, FailedWriteKeepsTheOldFile) {
  testing_support::TempDir dir;
  Files files(dir.path() / "docs", dir.path() / "res");
  ASSERT_TRUE(files.writeDoc("store", "old"));
  files.setFailWrites(true);
  EXPECT_FALSE(files.writeDoc("store", "new"));
  EXPECT_EQ(files.readDoc("store"), "old");
  EXPECT_FALSE(files.readDoc("missing").has_value());
}

TEST(Files, CheckedReadTellsWhyThereIsNoText) {
  testing_support::TempDir dir;
  Files files(dir.path() / "docs", dir.path() / "res");
  // Five bytes: a limit of 5 still reads them and a limit of 4 gives tooLarge, so the limit itself
  // is allowed.
  ASSERT_TRUE(files.writeDoc("small", "12345"));
  std::filesystem::create_directory(files.documentsDir() / "dir");
  struct Case {
    const char* name;
    std::size_t max;
    plat::ReadStatus status;
  } cases[] = {{"small", 5, plat::ReadStatus::ok},
               {"small", 4, plat::ReadStatus::tooLarge},
               {"missing", 100, plat::ReadStatus::missing},
               {"dir", 100, plat::ReadStatus::unreadable},
               {"../escape", 100, plat::ReadStatus::unreadable}};
  for (const auto& c : cases) EXPECT_EQ(files.readDocChecked(c.name, c.max).status, c.status) << c.name << c.max;
  EXPECT_EQ(files.readDocChecked("small").data, "12345");
}

TEST(Files, WriteOnAFullDiskKeepsTheOldFileAndNoTemporary) {
  testing_support::TempDir dir;
  Files files(dir.path() / "docs", dir.path() / "res");
  ASSERT_TRUE(files.writeDoc("store", "old"));
  // A file size limit makes writes fail as a full disk does, in a child so the limit stays there.
  pid_t pid = ::fork();
  if (pid == 0) {
    // Going over the limit raises SIGXFSZ, which would kill the child; ignored, the write returns
    // an error instead. With 4096 bytes against a limit of 1024 it must fail, and the child then
    // exits with 0. _exit skips destructors, so the child does not remove the parent's folder.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    ::_exit(files.writeDoc("store", std::string(4096, 'n')) ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(files.readDoc("store"), "old");
  int count = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(files.documentsDir())) ++count;
  EXPECT_EQ(count, 1);
}
