/*
 * Tests the daily puzzles from the date arithmetic up to the files on disk. A fixture joins a fake
 * HTTP server, a loop whose clock the tests set, and a temporary documents folder around one
 * manager. Most tests prepare an answer, call the manager and then drain the loop, since answers
 * and events arrive only from there. Failure cases check what was left behind as well as what was
 * reported: the stored number, the old file, and no temporary files.
 */
#include "scenes/daily_puzzle_manager.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "comm/base/zelkor_encode.hpp"
#include "platform/testing/fake_http.hpp"
#include "support/sample_puzzles.hpp"
#include "support/scoped_zone.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using plat::DownloadEvent;
using scenes::daily_puzzle_manager;

namespace {

using testing_support::ScopedZone;

// The hour defaults to noon, far from both ends of the day, so a test that names only a date does
// not hang on the exact time. The conversion uses the time zone in force at the call.
double localTime(int y, int mo, int d, int h = 12, int mi = 0) {
  plat::CivilTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  return plat::fromLocal(t);
}

// Reads a daily file from the source tree, still encoded. Tests serve it as an answer's body and
// compare it with the stored document byte for byte.
std::string dailyFile(int n) {
  return plat::Files::readFile(fs::path(SC_SOURCE_DIR) / "daily" / daily_puzzle_manager::fileName(n)).value();
}

// Encodes a record the way a daily file is encoded, so that a faulty record gets past the decoding
// and is refused by the check on its content.
std::string encoded(const core::PuzzleRecord& r) { return comm::encWithDigits(plat::dumpJson(core::toJson(r)), 3, 7); }

const std::string kBase = "http://files.test/qm3v/";
const std::string kStatsUrl = kBase + "stats_dpz.txt";

// The members are in building order: the stores need files, http needs loop and files, and manager
// comes last because make() hands it all of these. It is therefore also the first to be destroyed.
struct DailyManager : ::testing::Test {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", SC_SOURCE_DIR};
  plat::Console console{false};
  plat::Loop loop;
  plat::testing::FakeHttp http{loop, &files};
  plat::BuildConfig config;
  core::app_settings settings{files, console, config, {}};
  comm::eventRecorder recorder{files, console, loop};
  comm::datasaver status{files, console, daily_puzzle_manager::kStatusStore};
  comm::NetworkClock clock{http, loop, console, "http://time.test/"};
  std::unique_ptr<daily_puzzle_manager> manager = make();

  // Can be called again for a second manager on the same stores and folder, which stands for a
  // restart of the app.
  std::unique_ptr<daily_puzzle_manager> make() {
    return std::make_unique<daily_puzzle_manager>(loop, files, http, clock, settings, recorder, status, console, kBase);
  }
  void run() {
    // One callback may queue another, so a single pass is not enough; the loop is drained until a
    // pass reports no work.
    while (loop.runReady()) {
    }
  }
  std::vector<std::string> docNames() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(files.documentsDir())) out.push_back(e.path().filename().string());
    return out;
  }
  bool hasTempFiles() const {
    for (const auto& n : docNames())
      if (n.front() == '.') return true;
    return false;
  }
  // Downloads n and gives every event it heard.
  std::vector<DownloadEvent> fetch(int n) {
    // The listener refers to this local vector, so the download has to finish inside run(). Do not
    // call this while http holds its answers. The check before run() fixes a rule for callers:
    // download() never reports an event before it returns.
    std::vector<DownloadEvent> events;
    manager->download(n, [&](const DownloadEvent& e) { events.push_back(e); });
    EXPECT_TRUE(events.empty()) << "events inside download()";
    run();
    return events;
  }
};

}  // namespace

TEST(DailyRule, FileNumbersAndKeys) {
  struct Case {
    int y, m, d, order;
    std::int64_t pool;
    int file;
    const char* key;
  };
  // The expected numbers fit s = 3 * (day of year - 1) + order, wrapped into 1 to pool. 5 June
  // 2017 is day 156, so order 2 gives s = 467, and 467 mod 120 = 107. With a pool of 1 the answer
  // is 1, not 0. The keys carry month and day without leading zeros.
  const Case cases[] = {
      {2017, 6, 5, 2, 120, 107, "2017-6-5-2-puzz_107"},
      {2017, 1, 1, 1, 120, 1, "2017-1-1-1-puzz_1"},
      {2019, 1, 1, 1, 7, 1, "2019-1-1-1-puzz_1"},
      {2016, 12, 31, 3, 120, 18, "2016-12-31-3-puzz_18"},  // leap year: s = 1098
      {2017, 12, 31, 3, 120, 15, "2017-12-31-3-puzz_15"},
      {2017, 6, 5, 2, 1, 1, "2017-6-5-2-puzz_1"},
      {2017, 6, 5, 2, 0, 1, "2017-6-5-2-puzz_1"},  // an empty pool reads as one file, never a division by 0
  };
  for (const auto& c : cases) {
    auto date = scenes::localDateDaysBack(localTime(c.y, c.m, c.d), 0);
    EXPECT_EQ(scenes::dailyFileNumber(date, c.order, c.pool), c.file) << c.key;
    EXPECT_EQ(scenes::statusKey(date, c.order, c.pool), c.key);
  }
}

TEST_F(DailyManager, RowsCountCalendarDaysAcrossMonthYearAndDaylightSaving) {
  // Must come before the table, because localTime() converts with the zone set at that moment.
  ScopedZone beirut("Asia/Beirut");
  struct Case {
    const char* name;
    double now;
    std::vector<std::string> dates;  // rows 1 to 7
  };
  // The autumn case guards against a repeated day. 28 October 2017 had 25 hours here, so two
  // 24-hour steps back from 29 October 23:30 end at 28 October 00:30, the date row 2 already
  // shows.
  const Case cases[] = {
      {"month end", localTime(2017, 3, 3, 9),
       {"2017-3-3", "2017-3-2", "2017-3-1", "2017-2-28", "2017-2-27", "2017-2-26", "2017-2-25"}},
      {"year end", localTime(2018, 1, 2, 23, 59),
       {"2018-1-2", "2018-1-1", "2017-12-31", "2017-12-30", "2017-12-29", "2017-12-28", "2017-12-27"}},
      // 26 March 2017 had 23 hours here: 24-hour steps back from 00:30 would skip it.
      {"spring change", localTime(2017, 3, 27, 0, 30),
       {"2017-3-27", "2017-3-26", "2017-3-25", "2017-3-24", "2017-3-23", "2017-3-22", "2017-3-21"}},
      {"autumn change", localTime(2017, 10, 29, 23, 30),
       {"2017-10-29", "2017-10-28", "2017-10-27", "2017-10-26", "2017-10-25", "2017-10-24", "2017-10-23"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loop.setWallSeconds(c.now);
    // Rows count from 1, with today as row 1, while the vector counts from 0.
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(manager->dayRow(k).rowDate, c.dates[static_cast<std::size_t>(k - 1)]) << k;
  }
  loop.setWallSeconds(localTime(2018, 1, 2, 23, 59));
  // Row 2 is yesterday, 1 January, although the clock still reads 2 January for one more minute.
  // Its first cell is order 1, so s = 1 and the file is puzz_1.
  auto newYear = manager->dayRow(2);
  EXPECT_EQ(newYear.weekdayName, "الإثنين");
  EXPECT_EQ(newYear.cells[0].statusKey, "2018-1-1-1-puzz_1");
  // Row 3 is 31 December 2017, day 365. Its third cell has s = 3 * 364 + 3 = 1095, and 1095 mod
  // 120 = 15.
  auto lastDay = manager->dayRow(3);
  EXPECT_EQ(lastDay.cells[2].fileNumber, 15);
  EXPECT_EQ(lastDay.cells[2].fileName, "puzz_15");
  EXPECT_EQ(lastDay.cells[2].statusKey, "2017-12-31-3-puzz_15");
}

TEST_F(DailyManager, RowsReadTheStatusStoreAndThePoolSizeAtEachBuild) {
  loop.setWallSeconds(localTime(2017, 6, 5));
  status.set("2017-6-5-2-puzz_107", true);
  status.set("2017-6-5-3-puzz_108", "true");  // only true marks a cell
  auto row = manager->dayRow(1);
  EXPECT_FALSE(row.cells[0].solved);
  EXPECT_TRUE(row.cells[1].solved);
  EXPECT_FALSE(row.cells[2].solved);
  // Another pool: another file, another key, not solved.
  settings.set(core::app_settings::numOfDPZ, 100);
  // s is still 467, but 467 mod 100 = 67. The file number is part of the key, so the mark stored
  // under puzz_107 does not carry over to the new file.
  row = manager->dayRow(1);
  EXPECT_EQ(row.cells[1].statusKey, "2017-6-5-2-puzz_67");
  EXPECT_FALSE(row.cells[1].solved);
}

TEST_F(DailyManager, StatsRefreshWaitsForItsPeriod) {
  http.respond(kStatsUrl, 200, R"({"num": 90, "update": 3})");
  manager->refreshNumOfDailyPuzzles();
  manager->refreshNumOfDailyPuzzles();  // one in flight
  run();
  EXPECT_EQ(http.count(kStatsUrl), 1u);
  EXPECT_EQ(manager->getNumOfDailyPuzzles(), 90);
  EXPECT_EQ(manager->getRefreshDays(), 3);
  // The recorded event is what the waiting period is measured from. The answer's text is also kept
  // as a document, unchanged.
  EXPECT_TRUE(recorder.hasEverOccured("DPZUPDATE"));
  EXPECT_EQ(files.readDoc("stats_dpz.txt"), R"({"num": 90, "update": 3})");

  // The first answer set the period to 3 days. One second short of it nothing may be sent; the 2
  // seconds added further down go just past it.
  loop.setWallSeconds(loop.wallSeconds() + 3 * 86400 - 1);
  manager->refreshNumOfDailyPuzzles();
  run();
  EXPECT_EQ(http.count(kStatsUrl), 1u);
  loop.setWallSeconds(loop.wallSeconds() + 2);
  http.respond(kStatsUrl, 200, R"({"update": 2})");
  manager->refreshNumOfDailyPuzzles();
  run();
  EXPECT_EQ(http.count(kStatsUrl), 2u);
  // A missing field gives the default again.
  EXPECT_EQ(manager->getNumOfDailyPuzzles(), 120);
  // An answer without "num" removes the stored setting instead of writing 120 into it, so the
  // default comes from the getter.
  EXPECT_FALSE(settings.store().has(core::app_settings::numOfDPZ));
  EXPECT_EQ(manager->getRefreshDays(), 2);
}

TEST_F(DailyManager, AFailedStatsDownloadStoresNothingAndTheNextCallTriesAgain) {
  // Leaves the result of an earlier refresh in place, so that each failure can be shown to change
  // neither the setting nor the document.
  files.writeDoc("stats_dpz.txt", R"({"num": 50, "update": 7})");
  settings.set(core::app_settings::numOfDPZ, 50);
  struct Case {
    const char* name;
    std::optional<long> status;  // none: no answer
    std::string body;
  };
  // Two of the bodies are valid apart from one thing: the 500 answer must be refused for its
  // status alone, and the padded object for its size alone.
  const std::vector<Case> cases = {
      {"no answer", std::nullopt, ""},
      {"404", 404, "not found"},
      {"500 with an object", 500, R"({"num": 10, "update": 1})"},
      {"not JSON", 200, "{num: 10"},
      {"a list", 200, "[10, 1]"},
      {"over 4 KiB", 200, R"({"num": 10, "update": 1, "pad": ")" + std::string(5000, 'x') + "\"}"},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.status)
      http.respond(kStatsUrl, *c.status, c.body);
    else
      http.fail(kStatsUrl);
    manager->refreshNumOfDailyPuzzles();
    run();
    // No event is recorded on failure, so no waiting period begins and the request count grows by
    // one on every pass.
    EXPECT_EQ(http.count(kStatsUrl), ++sent);
    EXPECT_FALSE(recorder.hasEverOccured("DPZUPDATE"));
    EXPECT_EQ(manager->getNumOfDailyPuzzles(), 50);
    EXPECT_EQ(files.readDoc("stats_dpz.txt"), R"({"num": 50, "update": 7})");
    EXPECT_FALSE(hasTempFiles());
  }
}

TEST_F(DailyManager, StatsValuesOutOfRangeAreIgnored) {
  // The table draws the limits: num must be a whole number from 1 to 100000, where 7.0 passes and
  // 1.5 does not; update must be above 0 and at most 365, fractions included. Numbers given as
  // strings and booleans are refused.
  struct Case {
    std::string body;
    std::int64_t num;
    double update;
  };
  // Starts from num 50, update 5 each time.
  const std::vector<Case> cases = {
      {R"({"num": 0, "update": 0})", 50, 5},
      {R"({"num": -4, "update": -1})", 50, 5},
      {R"({"num": 1.5, "update": 366})", 50, 5},
      {R"({"num": "120", "update": "7"})", 50, 5},
      {R"({"num": 100001, "update": true})", 50, 5},
      {R"({"num": 1e300, "update": 1e300})", 50, 5},
      {R"({"num": 1, "update": 365})", 1, 365},
      {R"({"num": 100000, "update": 0.5})", 100000, 0.5},
      {R"({"num": 7.0, "update": 1})", 7, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    settings.set(core::app_settings::numOfDPZ, 50);
    settings.set(core::app_settings::refreshDPZ, 5);
    // Clears the event left by the pass before, so that the check below speaks for this answer.
    recorder.eventsSaver.set("DPZUPDATE", nullptr);
    http.respond(kStatsUrl, 200, c.body);
    manager->refreshNumOfDailyPuzzles();
    run();
    EXPECT_EQ(manager->getNumOfDailyPuzzles(), c.num);
    EXPECT_EQ(manager->getRefreshDays(), c.update);
    // Unlike a failed download, a well-formed answer with unusable values still counts as a
    // refresh.
    EXPECT_TRUE(recorder.hasEverOccured("DPZUPDATE"));
    // 400 days is longer than the longest period the table accepts, so the next pass is due
    // whatever this one stored.
    loop.setWallSeconds(loop.wallSeconds() + 400 * 86400);
  }
  // A bad stored value (an older run's) reads as the default: no row ever divides by it.
  settings.set(core::app_settings::numOfDPZ, 0);
  // These values are written straight into the settings, past the checks on an answer, so the
  // getters have to check the range themselves.
  settings.set(core::app_settings::refreshDPZ, -3);
  EXPECT_EQ(manager->getNumOfDailyPuzzles(), 120);
  EXPECT_EQ(manager->getRefreshDays(), 7);
}

TEST_F(DailyManager, AGoodDownloadIsKeptAndACachedFileOpensWithoutARequest) {
  http.respond(kBase + "puzz_5.txt", 200, dailyFile(5));
  EXPECT_FALSE(manager->isCached(5));
  auto events = fetch(5);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().phase, "began");
  EXPECT_EQ(events.back().phase, "ended");
  EXPECT_FALSE(events.back().isError);
  EXPECT_EQ(events.back().fileName, "puzz_5.txt");
  EXPECT_EQ(files.readDoc("puzz_5.txt"), dailyFile(5));
  EXPECT_FALSE(hasTempFiles());

  // A new manager has no memory of the download, so it can only find the file on disk. The request
  // count at the end shows that opening it sent nothing.
  auto fresh = make();
  ASSERT_TRUE(fresh->isCached(5));
  auto record = fresh->getPuzzle(5);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->puzzleId, "id_5");
  EXPECT_EQ(http.count(kBase + "puzz_5.txt"), 1u);
}

TEST_F(DailyManager, ABadAnswerLeavesNoFileAndKeepsTheOldOne) {
  // With one clue taken out the record still encodes and decodes, and only the check on its
  // content can refuse it.
  auto fiveClues = testing_support::sample16("id_9");
  fiveClues.clues.pop_back();
  struct Case {
    const char* name;
    std::optional<long> status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"no answer", std::nullopt, ""},
      {"404", 404, "not found"},
      {"500 with a good file", 500, dailyFile(9)},
      {"not encoded", 200, "<html>hello</html>"},
      {"encoded text that is not a record", 200, comm::encWithDigits("{\"puzzleId\": 1}", 1, 1)},
      {"a record that fails the check", 200, encoded(fiveClues)},
      {"over 256 KiB", 200, std::string(300 * 1024, 'A')},
  };
  // File 7's text stored under the name of file 9: it is a good file, yet differs from what the
  // "500 with a good file" case sends, so a wrong overwrite would show.
  const std::string old = dailyFile(7);
  for (bool cached : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (cached ? ", old file" : ", no file"));
      files.removeDoc("puzz_9.txt");
      if (cached) files.writeDoc("puzz_9.txt", old);
      if (c.status)
        http.respond(kBase + "puzz_9.txt", *c.status, c.body);
      else
        http.fail(kBase + "puzz_9.txt");
      auto events = fetch(9);
      ASSERT_FALSE(events.empty());
      EXPECT_EQ(events.back().phase, "ended");
      EXPECT_TRUE(events.back().isError);
      // A listener must hear exactly one "ended", also on failure, and the manager must then
      // forget the download, or a later call would join one that is already over.
      EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.phase == "ended"; }), 1);
      EXPECT_EQ(files.readDoc("puzz_9.txt"), cached ? std::optional<std::string>(old) : std::nullopt);
      EXPECT_FALSE(hasTempFiles());
      EXPECT_FALSE(manager->downloading(9));
    }
  }
}

TEST_F(DailyManager, ABrokenCachedFileIsDeletedAndDownloadedAgain) {
  auto fiveClues = testing_support::sample16("id_4");
  fiveClues.clues.pop_back();
  for (const std::string& broken : {std::string("garbage!"), std::string(), encoded(fiveClues),
                                    std::string(300 * 1024, 'A')}) {
    // The broken file is written twice because getPuzzle() and isCached() must each find and
    // delete it on their own.
    files.writeDoc("puzz_4.txt", broken);
    EXPECT_FALSE(manager->getPuzzle(4));
    EXPECT_FALSE(files.docExists("puzz_4.txt"));
    files.writeDoc("puzz_4.txt", broken);
    EXPECT_FALSE(manager->isCached(4));
    EXPECT_FALSE(files.docExists("puzz_4.txt"));
  }
  http.respond(kBase + "puzz_4.txt", 200, dailyFile(4));
  EXPECT_FALSE(fetch(4).back().isError);
  EXPECT_TRUE(manager->isCached(4));
}

TEST_F(DailyManager, OneDownloadPerFileAndAnswersInAnyOrder) {
  http.respond(kBase + "puzz_1.txt", 200, dailyFile(1));
  http.respond(kBase + "puzz_2.txt", 200, dailyFile(2));
  std::vector<std::string> ended;
  // The inner lambda outlives this call, so it keeps its own copy of the name; only the shared
  // list is held by reference.
  auto listener = [&](const std::string& who) {
    return [&ended, who](const DownloadEvent& e) {
      if (e.phase == "ended" && !e.isError) ended.push_back(who + ":" + e.fileName);
    };
  };
  // A request made while the hold is on waits for deliverHeld(). File 1 is asked for under the
  // hold and file 2 after it, so the later request is answered first.
  http.setHold(true);
  manager->download(1, listener("a"));
  manager->download(1, listener("b"));  // joins the first
  http.setHold(false);
  manager->download(2, listener("c"));
  EXPECT_TRUE(manager->downloading(1));
  run();  // file 2 answers first
  EXPECT_EQ(ended, (std::vector<std::string>{"c:puzz_2.txt"}));
  EXPECT_TRUE(manager->isCached(2));
  EXPECT_FALSE(manager->isCached(1));
  http.deliverHeld();
  run();
  // Both listeners of file 1 hear the one answer, in the order they joined.
  EXPECT_EQ(ended, (std::vector<std::string>{"c:puzz_2.txt", "a:puzz_1.txt", "b:puzz_1.txt"}));
  EXPECT_EQ(http.count(kBase + "puzz_1.txt"), 1u);
  EXPECT_TRUE(manager->isCached(1));
  // Once it ended, a new call downloads again.
  fetch(1);
  EXPECT_EQ(http.count(kBase + "puzz_1.txt"), 2u);
}

TEST_F(DailyManager, AManagerThatGoesCancelsItsDownloadsAndHearsNothing) {
  http.respond(kBase + "puzz_3.txt", 200, dailyFile(3));
  int heard = 0;
  http.setHold(true);
  manager->download(3, [&](const DownloadEvent&) { ++heard; });
  // Destroying the manager must cancel the request, so the answer delivered afterwards reaches no
  // listener and writes no file.
  manager.reset();
  http.deliverHeld();
  run();
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(http.cancelled(http.requests().back().id));
  EXPECT_FALSE(files.docExists("puzz_3.txt"));

  // A listener may remove the manager on any event.
  http.setHold(false);
  manager = make();
  manager->download(3, [&](const DownloadEvent&) {
    ++heard;
    // Destroys the manager inside its own callback, at the first event. Nothing of the manager may
    // be used after the listener returns, and no further event may follow, so the count stops at
    // 1.
    manager.reset();
  });
  run();
  EXPECT_EQ(heard, 1);
}

TEST_F(DailyManager, TemporaryFilesOfAKilledRunAreRemovedAtStart) {
  // The old manager goes first and the leftovers are written with none alive, so it must be the
  // new one's start that removes them.
  manager.reset();
  for (const char* name : {".dl_puzz_3.txt", "..dl_puzz_3.txt.download.123.4", ".dl_stats_dpz.txt"})
    files.writeDoc(name, "partial");
  // A complete file lies beside the leftovers to show that the cleaning spares it.
  files.writeDoc("puzz_3.txt", dailyFile(3));
  manager = make();
  auto names = docNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.find("dl_") != std::string::npos; }),
            0);
  EXPECT_TRUE(manager->isCached(3));
}
