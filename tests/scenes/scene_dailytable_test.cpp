// The daily table driven through the whole game, headless: the seven day rows by the local
// calendar, the title line, opening cached and downloaded cells, the no-connection dialog, late
// downloads, and the rebuild on resume.
#include "scenes/scene_dailytable.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/calendar.hpp"
#include "support/game_fixture.hpp"
#include "support/scoped_zone.hpp"
#include "support/screen_profiles.hpp"
#include "support/stage_rig.hpp"

namespace {

using testing_support::ScopedZone;

using plat::Json;
using testing_support::GameFixture;
using testing_support::withoutAdverts;

std::string shippedDailyFile(int n) {
  return *plat::Files::readFile(std::filesystem::path(SC_SOURCE_DIR) / "daily" / ("puzz_" + std::to_string(n) + ".txt"));
}

struct DailyPuzzleProbe : plat::Scene {
  std::vector<plat::SceneParams>* seen;
  explicit DailyPuzzleProbe(std::vector<plat::SceneParams>* s) : seen(s) {}
  void show(const plat::SceneEvent& ev) override {
    if (ev.phase == plat::ScenePhase::Will) seen->push_back(*ev.params);
  }
};

struct TableTest : GameFixture {
  ScopedZone zone{"UTC"};
  std::vector<plat::SceneParams> opened;
  std::string base = plat::BuildConfig::loadDefault().get("storageFolderUrl");

  // 5 June 2017, 10:00 UTC: today's cells hold files 466 - 468 of a pool of 120 (106, 107, 108).
  double now = 1496656800;

  bool probe = true;
  void startSynced(bool synced = true) {
    loop.setWallSeconds(now);
    if (synced) http.respond(plat::BuildConfig::loadDefault().get("timeSourceUrl"), 200, "",
                             {{"Date", plat::formatHttpDate(now)}});
    presetSetting(core::app_settings::maxSolvedLevelKey, 140);
    options.config = withoutAdverts();
    start();
    if (probe)
      ctx().scenes.registerScene("scene_daily_puzzle", [this] { return std::make_unique<DailyPuzzleProbe>(&opened); });
    toMenu();
    ASSERT_EQ(synced, ctx().clock.isSynced());
  }
  void openTable() {
    ASSERT_TRUE(ctx().scenes.gotoScene("scene_dailytable"));
    driver.advance(3000);
    ASSERT_EQ(scene(), "scene_dailytable");
  }
  std::string text(const std::string& name) {
    auto* t = dynamic_cast<plat::Text*>(driver.find(name));
    return t ? t->text() : "<none>";
  }
  // The date texts of the seven rows, scrolling down for the lower ones.
  std::vector<std::string> rowDates() {
    std::vector<std::string> out;
    for (int k = 1; k <= 7; ++k) {
      if (!driver.find("dtDate_" + std::to_string(k))) {
        driver.drag(400, 1300, 400, 500, 300);
        driver.advance(3000);
      }
      out.push_back(text("dtDate_" + std::to_string(k)));
    }
    return out;
  }
  std::size_t downloadsOf(const std::string& name) { return http.count(base + name); }
  bool dialogShown(const char* title) { return text("dialogTitle") == title; }
};

TEST_F(TableTest, RowsCountCalendarDaysAcrossMonthEndYearEndAndDaylightSaving) {
  struct Case {
    const char* zone;
    plat::CivilTime local;
    std::vector<std::string> dates;
  };
  const std::vector<Case> cases = {
      {"UTC", {2024, 3, 2, 12, 0, 0}, {"2024-3-2", "2024-3-1", "2024-2-29", "2024-2-28", "2024-2-27", "2024-2-26", "2024-2-25"}},
      {"UTC", {2025, 1, 3, 8, 0, 0}, {"2025-1-3", "2025-1-2", "2025-1-1", "2024-12-31", "2024-12-30", "2024-12-29", "2024-12-28"}},
      // Clocks go forward at midnight on 31 March: that day has 23 hours.
      {"Asia/Beirut", {2024, 4, 1, 0, 30, 0}, {"2024-4-1", "2024-3-31", "2024-3-30", "2024-3-29", "2024-3-28", "2024-3-27", "2024-3-26"}},
      // Clocks go back at midnight on 27 October: that day has 25 hours.
      {"Asia/Beirut", {2024, 10, 27, 23, 30, 0}, {"2024-10-27", "2024-10-26", "2024-10-25", "2024-10-24", "2024-10-23", "2024-10-22", "2024-10-21"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.dates[0]);
    ScopedZone z(c.zone);
    now = plat::fromLocal(c.local);
    startSynced();
    openTable();
    EXPECT_EQ(rowDates(), c.dates);
    app.reset();
  }
}

TEST_F(TableTest, TitleLineAndSolvedCountReports) {
  struct Case {
    int solved;
    const char* line;
    bool reported;
  };
  for (Case c : {Case{10, "كل يوم 3 الغاز جديدة", true}, Case{11, "أنهيت 11 الغاز يومية", false},
                 Case{12, "أنهيت 12 لغز يومي", false}, Case{100, "أنهيت 100 لغز يومي", true}}) {
    SCOPED_TRACE(c.solved);
    presetSetting(core::app_settings::numOfDailySolved, c.solved);
    startSynced();
    ASSERT_TRUE(ctx().scenes.gotoScene("scene_dailytable"));
    driver.advance(1000);
    EXPECT_EQ(driver.find("dtTitleLine")->yScale(), 0);  // grows in after 1500 ms
    driver.advance(2000);
    EXPECT_EQ(text("dtTitleLine"), c.line);
    // Grown in to its full height, as wide as the card lets it be.
    EXPECT_DOUBLE_EQ(driver.find("dtTitleLine")->yScale(), driver.find("dtTitleLine")->xScale());
    const std::string report = "\"action\":\"dailySolved_" + std::to_string(c.solved) + "\"";
    bool sawReport = false;
    for (const auto& l : console.lines()) sawReport = sawReport || l.find(report) != std::string::npos;
    EXPECT_EQ(sawReport, c.reported);
    app.reset();
  }
}

TEST_F(TableTest, ShowBuildAndBack) {
  startSynced();
  openTable();
  EXPECT_TRUE(sawPrefix("Plugin:\tanalytics.sendEvent\t{\"category\":\"report_once\",\"action\":\"OpenedDailyTable\""));
  EXPECT_EQ(downloadsOf("stats_dpz.txt"), 1u);  // the first build refreshes the pool size
  EXPECT_EQ(text("dtDate_1"), "2017-6-5");
  EXPECT_EQ(text("dtWeekday_1"), "الإثنين");
  EXPECT_FALSE(ctx().nav().returnTo.has_value());
  ASSERT_TRUE(driver.tap("dtBack"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_mm");
}

// A cached cell opens at once with its parameters; nothing is asked of the network.
TEST_F(TableTest, CachedCellOpensWithoutARequest) {
  startSynced();
  files.writeDoc("puzz_107.txt", shippedDailyFile(107));
  openTable();
  ASSERT_TRUE(driver.tap("dtCell_1_2"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_daily_puzzle");
  EXPECT_EQ(downloadsOf("puzz_107.txt"), 0u);
  ASSERT_EQ(opened.size(), 1u);
  const Json& v = opened[0].values;
  auto record = core::recordFromJson(v["puzzle"]);
  ASSERT_TRUE(record);
  EXPECT_EQ(record.value->puzzleId, "2017-6-5-2-puzz_107");
  EXPECT_EQ(record.value->clues.size(), 6u);
  EXPECT_EQ(v["statusKey"], "2017-6-5-2-puzz_107");
  EXPECT_EQ(v["today"], "الإثنين");
  EXPECT_EQ(v["puzzleOrder"], 2);
  EXPECT_EQ(v["rowDate"], "2017-6-5");
  EXPECT_EQ(v["puzzleFileName"], "puzz_107");
  EXPECT_EQ(v["poolSize"], 120);
}

// The daily play screen accepts what the table hands it and plays the cell's puzzle.
TEST_F(TableTest, OpensTheDailyPlayScreen) {
  probe = false;
  startSynced();
  files.writeDoc("puzz_108.txt", shippedDailyFile(108));
  openTable();
  ASSERT_TRUE(driver.tap("dtCell_1_3"));
  driver.advance(2000);
  EXPECT_EQ(scene(), "scene_daily_puzzle");
  EXPECT_EQ(ctx().scenes.currentOverlay(), nullptr);  // no refusal dialog
}

// Before the network clock has synced nothing opens or downloads, cached or not.
TEST_F(TableTest, ClockNotSyncedShowsTheNoConnectionDialog) {
  startSynced(false);
  files.writeDoc("puzz_106.txt", shippedDailyFile(106));
  openTable();
  for (const char* cell : {"dtCell_1_1", "dtCell_1_3"}) {
    SCOPED_TRACE(cell);
    ASSERT_TRUE(driver.tap(cell));
    driver.advance(600);
    EXPECT_TRUE(dialogShown("لا يوجد إتصال"));
    EXPECT_EQ(text("dialogBody"), "لتحميل لغز اليوم\nتأكد من إتصالك بالإنترنت");
    auto* ok = dynamic_cast<plat::Button*>(driver.find("dialogPositive"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->label(), "حســـــــــناً");
    ASSERT_TRUE(driver.tap("dialogPositive"));
    driver.advance(600);
    EXPECT_EQ(ctx().scenes.currentOverlay(), nullptr);
  }
  EXPECT_EQ(scene(), "scene_dailytable");
  EXPECT_EQ(downloadsOf("puzz_108.txt"), 0u);
  EXPECT_TRUE(opened.empty());
}

// A cell that is not cached: a spinner while it downloads, then the puzzle opens; a failed download
// shows the dialog and keeps the spinner.
TEST_F(TableTest, DownloadWithSpinnerThenOpen) {
  startSynced();
  openTable();
  http.respond(base + "puzz_106.txt", 404, "<html>missing</html>");
  ASSERT_TRUE(driver.tap("dtCell_1_1"));
  EXPECT_TRUE(driver.find("dtSpinner_1_1"));
  EXPECT_FALSE(driver.find("dtNumber_1_1"));
  driver.advance(600);
  EXPECT_TRUE(dialogShown("لا يوجد إتصال"));
  EXPECT_TRUE(driver.find("dtSpinner_1_1"));
  EXPECT_FALSE(files.docExists("puzz_106.txt"));
  ASSERT_TRUE(driver.tap("dialogPositive"));
  driver.advance(600);

  http.respond(base + "puzz_106.txt", 200, shippedDailyFile(106));
  ASSERT_TRUE(driver.tap("dtCell_1_1"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_daily_puzzle");
  EXPECT_TRUE(files.docExists("puzz_106.txt"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].values["statusKey"], "2017-6-5-1-puzz_106");
}

// One mark for the table: of two downloads the first to end opens its puzzle, the other only fills
// the cache.
TEST_F(TableTest, FirstOfTwoDownloadsOpens) {
  startSynced();
  openTable();
  http.respond(base + "puzz_106.txt", 200, shippedDailyFile(106));
  http.respond(base + "puzz_108.txt", 200, shippedDailyFile(108));
  http.setHold(true);
  ASSERT_TRUE(driver.tap("dtCell_1_3"));
  ASSERT_TRUE(driver.tap("dtCell_1_1"));
  http.setHold(false);
  http.deliverHeld();
  driver.advance(1000);
  EXPECT_EQ(scene(), "scene_daily_puzzle");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].values["puzzleFileName"], "puzz_108");
  EXPECT_TRUE(files.docExists("puzz_106.txt"));
}

// The player leaves while the file downloads: the answer only fills the cache.
TEST_F(TableTest, DownloadEndingAfterTheTableHasGone) {
  startSynced();
  openTable();
  http.respond(base + "puzz_107.txt", 200, shippedDailyFile(107));
  http.setHold(true);
  ASSERT_TRUE(driver.tap("dtCell_1_2"));
  ASSERT_TRUE(driver.tap("dtBack"));
  driver.advance(1000);
  ASSERT_EQ(scene(), "scene_mm");
  ASSERT_EQ(ctx().scenes.find("scene_dailytable"), nullptr);
  http.setHold(false);
  http.deliverHeld();
  driver.advance(1000);
  EXPECT_EQ(scene(), "scene_mm");
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(files.docExists("puzz_107.txt"));

  // Back on a new table the file is cached and opens at once.
  openTable();
  ASSERT_TRUE(driver.tap("dtCell_1_2"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_daily_puzzle");
  EXPECT_EQ(downloadsOf("puzz_107.txt"), 1u);
}

// Two cells tapped one after the other: the second download ends while the first one's puzzle
// slides in. A failure shows no dialog over the puzzle; a success only fills the cache.
TEST_F(TableTest, SecondDownloadEndingDuringTheSlideOnlyFillsTheCache) {
  struct Case {
    const char* name;
    std::optional<long> status;  // none: no answer at all
    bool cached;
  };
  probe = false;
  for (Case c : {Case{"transportError", std::nullopt, false}, Case{"missing", 404, false}, Case{"found", 200, true}}) {
    SCOPED_TRACE(c.name);
    startSynced();
    openTable();
    if (!c.status)
      http.fail(base + "puzz_106.txt");
    else
      http.respond(base + "puzz_106.txt", *c.status, *c.status == 200 ? shippedDailyFile(106) : "<html></html>");
    http.respond(base + "puzz_108.txt", 200, shippedDailyFile(108));
    http.setHold(true);
    ASSERT_TRUE(driver.tap("dtCell_1_1"));
    http.setHold(false);
    ASSERT_TRUE(driver.tap("dtCell_1_3"));
    driver.advance(100);
    ASSERT_EQ(scene(), "scene_daily_puzzle");
    ASSERT_TRUE(ctx().scenes.isChanging());
    ASSERT_EQ(http.deliverHeld(), 1u);
    driver.advance(1000);
    EXPECT_EQ(scene(), "scene_daily_puzzle");
    EXPECT_EQ(ctx().scenes.currentOverlay(), nullptr);
    EXPECT_FALSE(dialogShown("لا يوجد إتصال"));
    EXPECT_EQ(ctx().scenes.find("scene_dailytable"), nullptr);
    EXPECT_TRUE(files.docExists("puzz_108.txt"));
    EXPECT_EQ(files.docExists("puzz_106.txt"), c.cached);
    app.reset();
    files.removeDoc("puzz_106.txt");
    files.removeDoc("puzz_108.txt");
  }
}

// Three answers in one go: a failure, a success, a failure. The first dialog is still opening when
// the puzzle is asked for, so the change waits its turn; the last failure's dialog, asked for while
// the table was still shown, does not open over the puzzle when its turn comes.
TEST_F(TableTest, FailureQueuedBehindTheOpeningPuzzleShowsNoDialog) {
  probe = false;
  startSynced();
  openTable();
  http.fail(base + "puzz_106.txt");
  http.respond(base + "puzz_107.txt", 200, shippedDailyFile(107));
  http.fail(base + "puzz_108.txt");
  http.setHold(true);
  for (const char* cell : {"dtCell_1_1", "dtCell_1_2", "dtCell_1_3"}) ASSERT_TRUE(driver.tap(cell));
  http.setHold(false);
  ASSERT_EQ(http.deliverHeld(), 3u);
  driver.advance(1000);
  EXPECT_EQ(scene(), "scene_daily_puzzle");
  EXPECT_EQ(ctx().scenes.currentOverlay(), nullptr);
  EXPECT_TRUE(files.docExists("puzz_107.txt"));
}

TEST_F(TableTest, SolvedCellShowsTheCheckAndIgnoresTaps) {
  startSynced();
  ctx().dailyStatus.set("2017-6-5-1-puzz_106", true);
  files.writeDoc("puzz_106.txt", shippedDailyFile(106));
  openTable();
  EXPECT_TRUE(driver.find("dtCheck_1_1"));
  EXPECT_FALSE(driver.find("dtNumber_1_1"));
  EXPECT_TRUE(driver.find("dtNumber_1_2"));
  ASSERT_TRUE(driver.tap("dtCell_1_1"));
  driver.advance(600);
  EXPECT_EQ(scene(), "scene_dailytable");
  EXPECT_EQ(ctx().scenes.currentOverlay(), nullptr);
}

// A resume after local midnight rebuilds the rows: the first row becomes the new day. The resume
// tries the stats again, since the first try got no answer.
TEST_F(TableTest, ResumeAfterMidnight) {
  now = plat::fromLocal({2017, 6, 5, 23, 59, 30});
  startSynced();
  openTable();
  EXPECT_EQ(text("dtDate_1"), "2017-6-5");
  const std::size_t stats = downloadsOf("stats_dpz.txt");
  driver.appEvent(plat::AppEvent::Suspend);
  loop.setWallSeconds(loop.wallSeconds() + 60);
  driver.appEvent(plat::AppEvent::Resume);
  driver.advance(3000);
  ASSERT_EQ(scene(), "scene_dailytable");
  EXPECT_EQ(text("dtDate_1"), "2017-6-6");
  EXPECT_EQ(text("dtDate_2"), "2017-6-5");
  EXPECT_EQ(downloadsOf("stats_dpz.txt"), stats + 1);
}

// ---- Screenshots: a phone, a tall phone and a tablet, with solved cells, a spinner and the dialog

TEST(DailyTableScreens, PhoneTallPhoneAndTablet) {
  ScopedZone zone("UTC");
  const auto dir = testing_support::screenshotDir("dailytable_screens");
  for (const testing_support::ScreenProfile& s : testing_support::kScreenProfiles) {
    SCOPED_TRACE(s.name);
    testing_support::StageRig rig(s.w, s.h);
    plat::testing::FakeHttp http{rig.loop, &rig.files};
    const double now = 1496656800;
    rig.loop.setWallSeconds(now);
    http.respond(plat::BuildConfig::loadDefault().get("timeSourceUrl"), 200, "", {{"Date", plat::formatHttpDate(now)}});
    rig.files.writeDoc("settings", plat::dumpJson(Json{{core::app_settings::maxSolvedLevelKey, 140},
                                                   {core::app_settings::numOfDailySolved, 12}}));
    rig.files.writeDoc("dailyStatusSaver", plat::dumpJson(Json{{"2017-6-5-1-puzz_106", true}, {"2017-6-4-3-puzz_105", true}}));
    scenes::AppOptions o = testing_support::optionsFor(s);
    o.config = withoutAdverts();
    scenes::GameApp app(rig.stage, rig.console, http, o);
    rig.driver.appEvent(plat::AppEvent::Start);
    rig.driver.advance(4000);
    ASSERT_TRUE(app.context().scenes.gotoScene("scene_dailytable"));
    rig.driver.advance(3000);
    http.setHold(true);
    ASSERT_TRUE(rig.driver.tap("dtCell_1_2"));
    rig.driver.advance(250);
    ASSERT_TRUE(rig.driver.screenshot(dir / (std::string("table_") + s.name + ".png")));
    for (int i = 0; i < 4; ++i) rig.driver.drag(400, rig.stage.contentHeight() * 0.8, 400, 150, 200);
    rig.driver.advance(3000);
    ASSERT_TRUE(rig.driver.screenshot(dir / (std::string("table_") + s.name + "_end.png")));
  }
}

}  // namespace
