#include "comm/base/datasaver.hpp"

#include <gtest/gtest.h>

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
  b.set("j", 2);
  EXPECT_EQ(*plat::parseJson(*files.readDoc("st")), (Json{{"j", 2}}));
  datasaver c(files, console, "st");
  EXPECT_EQ(c.get("j"), 2);
}

TEST_F(StoreTest, UnreadableFileIsKeptAsideBeforeItIsReplaced) {
  const std::string deep = "{\"coins1\":" + testing_support::deepJson() + "}";
  for (const std::string& bad : {std::string("{\"coins1\": 12"), std::string("[1,2]"), std::string("\"text\""),
                                 std::string(), deep}) {
    ASSERT_TRUE(files.writeDoc("settings", bad));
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
  EXPECT_FALSE(files.docExists("settings"));
}

using RecorderTest = Fixture;

TEST_F(RecorderTest, NeverRecorded) {
  eventRecorder r(files, console, loop);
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
  EXPECT_EQ(*plat::parseJson(*files.readDoc("EventRecorder_records")),
            (Json{{"appSuspended", 1007}, {"appSuspendedtimesOccured", 3}}));
  loop.advance(3000);
  EXPECT_EQ(r.lastOccur("appSuspended"), 3);
  EXPECT_FALSE(r.hasOccurredRecently("appSuspended", 2));
  EXPECT_TRUE(r.hasOccurredRecently("appSuspended", 3));
}

TEST_F(RecorderTest, ClockSetBackGivesNegativeAgeUntilItCatchesUp) {
  loop.setWallSeconds(10000);
  eventRecorder r(files, console, loop);
  r.record("E");
  loop.setWallSeconds(9000);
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
  r.record("E");
  EXPECT_EQ(r.timesOccured("E"), 1);
}
