/*
 * These tests check a key-value store kept in one JSON file and the event recorder built on such a
 * file. The store reads its file once when opened and writes its whole table on each set, so most
 * tests open an object, damage or block the file, set a value, and then compare memory with disk.
 * The common rule is that a value which cannot be written stays usable for the run, while a file
 * that could not be understood is moved aside before it is replaced. The recorder tests set the
 * loop's clock by hand to get exact ages.
 */
#include "comm/base/datasaver.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/hostile_json.hpp"
#include "support/temp_dir.hpp"

using comm::datasaver;
using comm::eventRecorder;
using plat::Json;

namespace {
struct Fixture : ::testing::Test {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", dir.path() / "res"};
  plat::Console console{false};
  plat::Loop loop;
};
}  // namespace

using StoreTest = Fixture;

TEST_F(StoreTest, SetWritesTheWholeTableAndNullRemoves) {
  datasaver s(files, console, "settings");
  EXPECT_TRUE(console.contains("readFile\tsettings"));
  s.set("coins1", 5);
  s.set("soundKey", false);
  s.set("gone", "x");
  // Setting null removes the key, so it is missing from the file instead of being stored as a
  // null.
  s.set("gone", nullptr);
  auto onDisk = plat::parseJson(*files.readDoc("settings"));
  EXPECT_EQ(*onDisk, (Json{{"coins1", 5}, {"soundKey", false}}));
  EXPECT_EQ(s.get("soundKey", true), false);  // a stored false is present
  EXPECT_EQ(s.get("missing", 7), 7);
  EXPECT_TRUE(s.get("missing").is_null());
}

TEST_F(StoreTest, TwoObjectsOnOneNameAreIndependent) {
  datasaver a(files, console, "st");
  datasaver b(files, console, "st");
  a.set("k", 1);
  EXPECT_TRUE(b.get("k").is_null());
  // b was loaded before a wrote and does not know k, so its write drops k from the file. Two live
  // objects on one name therefore lose each other's changes: the last writer wins.
  b.set("j", 2);
  EXPECT_EQ(*plat::parseJson(*files.readDoc("st")), (Json{{"j", 2}}));
  datasaver c(files, console, "st");
  EXPECT_EQ(c.get("j"), 2);
}

TEST_F(StoreTest, UnreadableFileIsKeptAsideBeforeItIsReplaced) {
  const std::string deep = "{\"coins1\":" + testing_support::deepJson() + "}";
  // In turn: cut off, an array, a bare string, an empty file, and nesting beyond what the reader
  // takes. Each reads as an empty table.
  for (const std::string& bad : {std::string("{\"coins1\": 12"), std::string("[1,2]"), std::string("\"text\""),
                                 std::string(), deep}) {
    ASSERT_TRUE(files.writeDoc("settings", bad));
    // Removing the earlier copy makes every round use the first name again; otherwise later copies
    // would get a number.
    files.removeDoc("settings.corrupt");
    datasaver s(files, console, "settings");
    EXPECT_TRUE(s.data.empty()) << bad.substr(0, 20);
    EXPECT_FALSE(files.docExists("settings.corrupt"));  // nothing happens until a write
    s.set("coins1", 3);
    EXPECT_EQ(files.readDoc("settings.corrupt"), bad);
    EXPECT_EQ(*plat::parseJson(*files.readDoc("settings")), (Json{{"coins1", 3}}));
  }
}

TEST_F(StoreTest, FailedWriteKeepsTheValueForTheRun) {
  datasaver s(files, console, "settings");
  files.setFailWrites(true);
  s.set("coins1", 9);
  EXPECT_EQ(s.get("coins1"), 9);
  EXPECT_TRUE(console.contains("Store write failed:\tsettings"));
  // A failed first write leaves no file at all, not even an empty one that a later run would take
  // for damaged.
  EXPECT_FALSE(files.docExists("settings"));
}

using RecorderTest = Fixture;

TEST_F(RecorderTest, NeverRecorded) {
  eventRecorder r(files, console, loop);
  // The last time is empty, not 0, since 0 would mean that the event happened this very second.
  EXPECT_FALSE(r.lastOccur("E"));
  EXPECT_FALSE(r.hasOccurredRecently("E", 1000000));
  EXPECT_FALSE(r.hasEverOccured("E"));
  EXPECT_EQ(r.timesOccured("E"), 0);
}

TEST_F(RecorderTest, RecordKeepsLastTimeAndCountInTheFileLayout) {
  loop.setWallSeconds(1000);
  eventRecorder r(files, console, loop);
  r.record("appSuspended");
  EXPECT_TRUE(r.hasOccurredRecently("appSuspended", 0));  // same second: 0 is at most 0
  loop.advance(5000);
  r.record("appSuspended");
  loop.advance(2500);
  r.record("appSuspended");
  EXPECT_EQ(r.timesOccured("appSuspended"), 3);
  EXPECT_EQ(r.lastOccur("appSuspended"), 0);
  // The time is kept in whole seconds: 1000 + 5 + 2.5 is stored as 1007. The count lies beside it
  // under the event's name with timesOccured appended, and existing files depend on that layout.
  EXPECT_EQ(*plat::parseJson(*files.readDoc("EventRecorder_records")),
            (Json{{"appSuspended", 1007}, {"appSuspendedtimesOccured", 3}}));
  loop.advance(3000);
  EXPECT_EQ(r.lastOccur("appSuspended"), 3);
  // The limit is inclusive: an age of 3 is recent for 3 but not for 2.
  EXPECT_FALSE(r.hasOccurredRecently("appSuspended", 2));
  EXPECT_TRUE(r.hasOccurredRecently("appSuspended", 3));
}

TEST_F(RecorderTest, ClockSetBackGivesNegativeAgeUntilItCatchesUp) {
  loop.setWallSeconds(10000);
  eventRecorder r(files, console, loop);
  r.record("E");
  loop.setWallSeconds(9000);
  // The age is now minus the record, 9000 - 10000, and is not cut at 0. A negative age is below
  // any limit of 0 or more, so the event counts as recent until the clock has passed the record by
  // more than the limit.
  EXPECT_EQ(r.lastOccur("E"), -1000);
  EXPECT_TRUE(r.hasOccurredRecently("E", 0));
  loop.setWallSeconds(10000 + 60);
  EXPECT_TRUE(r.hasOccurredRecently("E", 60));
  loop.setWallSeconds(10000 + 61);
  EXPECT_FALSE(r.hasOccurredRecently("E", 60));
}

TEST_F(RecorderTest, WrongTypesReadAsAbsent) {
  ASSERT_TRUE(files.writeDoc("EventRecorder_records", R"({"E": "1000", "EtimesOccured": "3"})"));
  eventRecorder r(files, console, loop);
  EXPECT_FALSE(r.lastOccur("E"));
  EXPECT_EQ(r.timesOccured("E"), 0);
  // The unusable count is treated as none, so recording starts again at 1 and does not carry on
  // from the text 3.
  r.record("E");
  EXPECT_EQ(r.timesOccured("E"), 1);
}

namespace {
// Runs body in a child process that cannot read files it does not own (root drops to "nobody"
// there, as root reads anything); the child's exit status is the result.
int inChildWithoutPrivileges(const std::function<int()>& body) {
  pid_t pid = ::fork();
  // The child leaves through _exit, so it runs neither the remaining tests nor the destructors
  // inherited from the parent, which would remove the shared temporary directory.
  if (pid == 0) {
    // The group is dropped first, because after setuid the process may no longer change it. Status
    // 90 means that dropping failed, which differs from the numbers the body returns.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal gives 100 plus its number, for example 111 for signal 11, so a
  // crash is not mistaken for a failed check.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
}  // namespace

TEST_F(StoreTest, FileThatCannotBeReadIsNeverReplaced) {
  const std::string original = R"({"coins1": 250})";
  ASSERT_TRUE(files.writeDoc("settings", original));
  const auto path = *files.docPath("settings");
  // The directories are opened to everyone, so the child can reach the file and could replace it.
  // The file's own mode is then the only obstacle, and leaving it alone is the store's decision.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  std::filesystem::permissions(files.documentsDir(), std::filesystem::perms::all);
  std::filesystem::permissions(path, std::filesystem::perms::none);
  int result = inChildWithoutPrivileges([&] {
    plat::Console quiet(false);
    datasaver s(files, quiet, "settings");
    if (!s.data.empty()) return 1;  // it could be read after all: the test proves nothing
    s.set("coins1", 5);
    if (s.get("coins1") != 5) return 2;  // kept for the run
    if (!quiet.contains("Store write failed:\tsettings")) return 3;
    return 0;
  });
  // Reading is allowed again before the parent compares the content below.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(files.readDoc("settings"), original);
  EXPECT_FALSE(files.docExists("settings.corrupt"));

  // A directory in the file's place is not a file to replace either.
  std::filesystem::create_directories(files.documentsDir() / "progress" / "inner");
  // The value is kept in memory while the directory and what is in it stay untouched.
  datasaver p(files, console, "progress");
  p.set("id", Json{{"1", 2}});
  EXPECT_EQ(p.get("id"), (Json{{"1", 2}}));
  EXPECT_TRUE(std::filesystem::is_directory(files.documentsDir() / "progress" / "inner"));
}

TEST_F(StoreTest, OversizedFileIsKeptAsideByRenaming) {
  // Past every read limit; sparse, so it costs no disk.
  const auto size = plat::kMaxFileBytes + 1;
  {
    std::ofstream f(*files.docPath("settings"), std::ios::binary);
    // Seeking to the last position and writing one byte gives a file of exactly size bytes, one
    // over the limit.
    f.seekp(static_cast<std::streamoff>(size - 1));
    f.put('}');
  }
  datasaver s(files, console, "settings");
  EXPECT_TRUE(s.data.empty());
  s.set("coins1", 3);
  // The copy is itself too large to read back, so its size is compared instead of its content.
  EXPECT_EQ(std::filesystem::file_size(*files.docPath("settings.corrupt")), size);
  EXPECT_EQ(*plat::parseJson(*files.readDoc("settings")), (Json{{"coins1", 3}}));
}

TEST_F(StoreTest, TableOverTheReadLimitIsNotWritten) {
  datasaver s(files, console, "settings");
  s.set("coins1", 7);
  const std::string before = *files.readDoc("settings");
  // The text alone fills the limit, so the key, the quotes and the braces push the table over it.
  s.set("big", std::string(plat::kMaxJsonBytes, 'x'));
  EXPECT_TRUE(console.contains("Store too large to write:\tsettings"));
  EXPECT_EQ(files.readDoc("settings"), before);
  EXPECT_EQ(s.get("big").get<std::string>().size(), plat::kMaxJsonBytes);  // kept for the run
  // A newly opened object still finds the last table that fitted, since the refused write did not
  // touch the file.
  EXPECT_EQ(datasaver(files, console, "settings").get("coins1"), 7);

  // Nesting that the reader refuses is refused the same way, one level below the limit included,
  // since the table itself adds one.
  s.set("big", nullptr);
  // Alone this value is just within the depth limit and parses; inside the table it is one level
  // deeper, and the reader would reject the whole file.
  s.set("deep", *plat::parseJson(testing_support::deepJson(plat::kMaxJsonDepth)));
  EXPECT_FALSE(datasaver(files, console, "settings").has("deep"));
  s.set("deep", nullptr);
  // With the offending value removed the table fits again and writing resumes, so a refusal does
  // not block the store for good.
  s.set("coins1", 8);
  EXPECT_EQ(datasaver(files, console, "settings").get("coins1"), 8);
}

TEST_F(StoreTest, DamagedCopiesAreNumberedAndAFailedKeepAsideKeepsTheFile) {
  // Six damaged files meet five names: the first five fill them in order, and the sixth replaces
  // the fifth, so "damaged 5" is the one lost.
  for (int i = 1; i <= 6; ++i) {
    ASSERT_TRUE(files.writeDoc("settings", "damaged " + std::to_string(i)));
    datasaver s(files, console, "settings");
    s.set("coins1", i);
  }
  EXPECT_EQ(files.readDoc("settings.corrupt"), "damaged 1");
  EXPECT_EQ(files.readDoc("settings.corrupt.2"), "damaged 2");
  EXPECT_EQ(files.readDoc("settings.corrupt.4"), "damaged 4");
  EXPECT_EQ(files.readDoc("settings.corrupt.5"), "damaged 6");  // the last slot takes the newest
  EXPECT_FALSE(files.docExists("settings.corrupt.6"));

  // When the damaged file cannot be moved aside, it stays and is not overwritten.
  std::filesystem::remove(*files.docPath("settings.corrupt.5"));
  // A directory that is not empty cannot be replaced by renaming a file onto it. The lower names
  // are still taken, so the copy has nowhere to go.
  std::filesystem::create_directories(*files.docPath("settings.corrupt.5") / "full");
  ASSERT_TRUE(files.writeDoc("settings", "damaged 7"));
  datasaver s(files, console, "settings");
  console.clear();
  s.set("coins1", 7);
  EXPECT_EQ(files.readDoc("settings"), "damaged 7");
  EXPECT_TRUE(console.contains("Store write failed:\tsettings"));
  EXPECT_EQ(s.get("coins1"), 7);
}

TEST_F(StoreTest, OpeningRemovesTheTemporaryFilesOfAKilledRun) {
  // The last two names differ before ".tmp.", one of them by a single letter, so opening must
  // match the full store name and leave other stores' files alone.
  for (const char* name : {"settings.tmp.4242.0", "settings.tmp.4242.17", "other.tmp.1.1", "settingsX.tmp.1.1"})
    ASSERT_TRUE(files.writeDoc(name, "{}"));
  datasaver s(files, console, "settings");
  EXPECT_FALSE(files.docExists("settings.tmp.4242.0"));
  EXPECT_FALSE(files.docExists("settings.tmp.4242.17"));
  EXPECT_TRUE(files.docExists("other.tmp.1.1"));
  EXPECT_TRUE(files.docExists("settingsX.tmp.1.1"));
}

TEST_F(StoreTest, TwoObjectsOnOneDamagedFileKeepItAsideOnce) {
  ASSERT_TRUE(files.writeDoc("st", "damaged"));
  datasaver a(files, console, "st");
  datasaver b(files, console, "st");
  a.set("k", 1);
  // b also found the file damaged when it was opened, but a has since put a good one in its place.
  // Moving aside on that old finding would store a's good table as a second damaged copy.
  b.set("j", 2);
  EXPECT_EQ(files.readDoc("st.corrupt"), "damaged");
  EXPECT_FALSE(files.docExists("st.corrupt.2"));
  EXPECT_EQ(*plat::parseJson(*files.readDoc("st")), (Json{{"j", 2}}));
}

TEST_F(RecorderTest, StoredNumbersOutOfRangeReadAsAbsent) {
  loop.setWallSeconds(1e9);
  // The values lie outside 64 bits, at or near its ends, or are not whole. Even those near the
  // ends that would fit are refused, both as a time and as a count.
  for (const char* stored : {"1e30", "-1e30", "9.2e18", "-9.2e18", "1e19", "9223372036854775807",
                             "-9223372036854775808", "18446744073709551615", "1000.5"}) {
    ASSERT_TRUE(files.writeDoc("EventRecorder_records",
                               std::string(R"({"E": )") + stored + R"(, "EtimesOccured": )" + stored + "}"));
    eventRecorder r(files, console, loop);
    EXPECT_FALSE(r.lastOccur("E")) << stored;
    EXPECT_FALSE(r.hasOccurredRecently("E", 1000000)) << stored;
    EXPECT_EQ(r.timesOccured("E"), 0) << stored;
    // Recording repairs the entry: the once-only action after it stays done.
    r.record("E");
    EXPECT_EQ(r.timesOccured("E"), 1) << stored;
    // A freshly opened recorder reads 1 as well, so the repaired count has reached the file.
    EXPECT_EQ(eventRecorder(files, console, loop).timesOccured("E"), 1) << stored;
  }
  // A count written as 4.0 is whole and accepted, unlike 1000.5 above. The age is 1,000,000,000 -
  // 999,999,990 = 10.
  ASSERT_TRUE(files.writeDoc("EventRecorder_records", R"({"E": 999999990, "EtimesOccured": 4.0})"));
  eventRecorder r(files, console, loop);
  EXPECT_EQ(r.lastOccur("E"), 10);
  EXPECT_EQ(r.timesOccured("E"), 4);
}
