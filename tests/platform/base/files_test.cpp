#include "platform/base/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"

using plat::Files;

TEST(Files, NamesAreChecked) {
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
  EXPECT_FALSE(Files::validName(std::string("a\0b", 3)));
}

TEST(Files, WriteIsWholeAndLeavesNoTemporaryFile) {
  testing_support::TempDir dir;
  Files files(dir.path() / "docs", dir.path() / "res");
  ASSERT_TRUE(files.writeDoc("store", "first version, longer"));
  ASSERT_TRUE(files.writeDoc("store", "second"));
  EXPECT_EQ(files.readDoc("store"), "second");
  int count = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path() / "docs")) ++count;
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(files.writeDoc("../escape", "x"));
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
