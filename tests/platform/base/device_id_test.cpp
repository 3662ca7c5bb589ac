#include "platform/base/device_id.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using plat::Files;

bool wellFormed(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

struct DeviceId : ::testing::Test {
  testing_support::TempDir dir;
  Files files{dir.path() / "docs", dir.path() / "res"};
};

// The id a child process gets when it cannot read files it does not own (root drops to "nobody"
// there, as root reads anything); empty when the child failed.
std::string idInChildWithoutPrivileges(Files& files) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    if (files.readDoc("device_id")) ::_exit(91);  // readable after all: the test would prove nothing
    std::string id = plat::stableDeviceId(files);
    ::_exit(::write(fds[1], id.data(), id.size()) == static_cast<ssize_t>(id.size()) ? 0 : 92);
  }
  ::close(fds[1]);
  std::string out;
  char buf[64];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return out;
}

}  // namespace

TEST_F(DeviceId, MadeOnceAndKept) {
  const std::string id = plat::stableDeviceId(files);
  EXPECT_TRUE(wellFormed(id)) << id;
  EXPECT_EQ(files.readDoc("device_id"), id);
  EXPECT_EQ(plat::stableDeviceId(files), id);

  // A damaged id is no id: it is replaced by a new one.
  for (const std::string& damaged : {std::string(), std::string("0123"), std::string(32, 'A'),
                                     std::string("0123456789abcdef0123456789abcdef\n"), std::string(1 << 20, 'a')}) {
    ASSERT_TRUE(files.writeDoc("device_id", damaged));
    const std::string fresh = plat::stableDeviceId(files);
    EXPECT_TRUE(wellFormed(fresh)) << damaged.size();
    EXPECT_EQ(files.readDoc("device_id"), fresh) << damaged.size();
  }
}

TEST_F(DeviceId, FileThatCannotBeReadIsNeverReplaced) {
  const std::string stored = "0123456789abcdef0123456789abcdef";
  ASSERT_TRUE(files.writeDoc("device_id", stored));
  const fs::path path = *files.docPath("device_id");
  // The folder is open to the child, so a replacement would succeed; only the file is not.
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(files.documentsDir(), fs::perms::all);
  fs::permissions(path, fs::perms::none);

  const std::string first = idInChildWithoutPrivileges(files);
  const std::string second = idInChildWithoutPrivileges(files);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(files.readDoc("device_id"), stored);
  // Each run gets an id of its own, kept nowhere.
  EXPECT_TRUE(wellFormed(first)) << first;
  EXPECT_NE(first, stored);
  EXPECT_NE(second, first);
  for (const auto& e : fs::directory_iterator(files.documentsDir()))
    EXPECT_EQ(e.path().filename(), "device_id") << "left behind: " << e.path();

  // Readable again: the install's own id is back.
  EXPECT_EQ(plat::stableDeviceId(files), stored);
}

TEST_F(DeviceId, DirectoryInItsPlaceIsLeftAlone) {
  fs::create_directories(files.documentsDir() / "device_id" / "inner");
  const std::string a = plat::stableDeviceId(files), b = plat::stableDeviceId(files);
  EXPECT_TRUE(wellFormed(a));
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs::is_directory(files.documentsDir() / "device_id" / "inner"));
}
