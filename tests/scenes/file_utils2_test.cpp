// The file helpers on real folders: each outcome of copyFile, failures the system makes (a
// read-only folder, a source that cannot be read, a missing folder) and what they leave behind.
#include "scenes/file_utils2.hpp"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using plat::BaseDir;
using scenes::CopyOutcome;

// Without the capability to pass over file permissions (as root has), so that a read-only folder
// refuses writes as it does to the app. Restored when it goes.
class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      reduced[cap / 32].effective &= ~(1u << (cap % 32));
    dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutPermissionOverride() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

struct FileUtilsTest : ::testing::Test {
  testing_support::TempDir dir;
  fs::path res = dir.path() / "res_root", docs = dir.path() / "docs";
  plat::Files files{docs, res};
  plat::Console console{false};
  scenes::fileUtils2 utils{files, console};
  const std::string bytes = std::string("\x89PNG\r\n\x1a\n\0\xff binary", 18);

  void SetUp() override {
    fs::create_directories(res / "res/share");
    fs::create_directories(docs);
    write(res / "res/share/pic.png.txt", bytes);
  }
  static void write(const fs::path& p, const std::string& data) {
    std::ofstream(p, std::ios::binary) << data;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool saw(const std::string& line) const {
    for (const auto& l : console.lines())
      if (l == line) return true;
    return false;
  }
  // Nothing but the named files in the documents folder (no temporary file left).
  std::size_t docCount() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(docs), {})); }
  CopyOutcome copy(const std::string& to = "pic.png", bool overwrite = true) {
    return utils.copyFile("res/share/pic.png.txt", BaseDir::Resources, to, BaseDir::Documents, overwrite);
  }
};

TEST_F(FileUtilsTest, DoesFileExist) {
  EXPECT_TRUE(utils.doesFileExist("res/share/pic.png.txt"));
  EXPECT_TRUE(saw("File found: res/share/pic.png.txt"));
  EXPECT_FALSE(utils.doesFileExist("pic.png", BaseDir::Documents));
  EXPECT_TRUE(saw("File error: No such file or directory"));
  console.clear();
  // A name that no directory accepts gives no line.
  EXPECT_FALSE(utils.doesFileExist("../escape", BaseDir::Documents));
  EXPECT_FALSE(utils.doesFileExist("res/../../x"));
  EXPECT_TRUE(console.lines().empty());
}

TEST_F(FileUtilsTest, CopyOutcomes) {
  // Missing source: no result, nothing made.
  EXPECT_EQ(utils.copyFile("res/share/none.png.txt", BaseDir::Resources, "none.png", BaseDir::Documents, true),
            CopyOutcome::NoSource);
  EXPECT_EQ(docCount(), 0u);

  EXPECT_EQ(copy(), CopyOutcome::Copied);
  EXPECT_EQ(read(docs / "pic.png"), bytes);

  // Not overwriting an existing file: 1, the file unchanged.
  write(docs / "pic.png", "older");
  EXPECT_EQ(copy("pic.png", false), CopyOutcome::DestinationExists);
  EXPECT_EQ(read(docs / "pic.png"), "older");
  EXPECT_EQ(copy("pic.png", true), CopyOutcome::Copied);
  EXPECT_EQ(read(docs / "pic.png"), bytes);
  EXPECT_EQ(docCount(), 1u);
}

TEST_F(FileUtilsTest, ReadOnlyFolderLeavesTheOldFile) {
  write(docs / "pic.png", "older");
  fs::permissions(docs, fs::perms::owner_read | fs::perms::owner_exec);
  CopyOutcome outcome;
  {
    WithoutPermissionOverride guard;
    outcome = copy();
  }
  fs::permissions(docs, fs::perms::owner_all);
  EXPECT_EQ(outcome, CopyOutcome::Failed);
  EXPECT_TRUE(saw("File error: Permission denied"));
  EXPECT_EQ(read(docs / "pic.png"), "older");
  EXPECT_EQ(docCount(), 1u);
}

TEST_F(FileUtilsTest, FailuresLeaveNothingHalfWritten) {
  // A source that opens but cannot be read (a directory).
  fs::create_directories(res / "res/share/folder.png.txt");
  write(docs / "folder.png", "older");
  EXPECT_EQ(utils.copyFile("res/share/folder.png.txt", BaseDir::Resources, "folder.png", BaseDir::Documents, true),
            CopyOutcome::Failed);
  EXPECT_TRUE(saw("Read error!"));
  EXPECT_EQ(read(docs / "folder.png"), "older");

  // A destination that cannot be replaced (a directory in the way).
  fs::create_directories(docs / "pic.png");
  EXPECT_EQ(copy(), CopyOutcome::Failed);
  EXPECT_TRUE(saw("Write error!"));
  EXPECT_TRUE(fs::is_directory(docs / "pic.png"));
  EXPECT_EQ(docCount(), 2u);

  // The documents folder is gone.
  fs::remove_all(docs);
  EXPECT_EQ(copy("other.png"), CopyOutcome::Failed);
  EXPECT_TRUE(saw("File error: No such file or directory"));
}

TEST_F(FileUtilsTest, LeftoverUnderThisProcessIdDoesNotBlockACopy) {
  // What a killed run whose process id this one took over leaves: its temporary files under this
  // id, numbered from 0 (more than this process has used so far).
  const std::string stem = "pic.png.tmp." + std::to_string(::getpid()) + ".";
  for (int n = 0; n < 256; ++n) write(docs / (stem + std::to_string(n)), "half");
  EXPECT_EQ(copy(), CopyOutcome::Copied);
  EXPECT_EQ(read(docs / "pic.png"), bytes);
  EXPECT_EQ(docCount(), 256u);  // the one in the way was replaced by the copy; the rest wait for the start
}

}  // namespace
