// The main menu driven through the whole game, headless: the rows for each progress state, the
// locks and their dialogs, the header, the promotion rows and the first-run copy of the share
// pictures.
#include "scenes/scene_mm.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "core/model/puzzle_list.hpp"
#include "scenes/file_utils2.hpp"
#include "scenes/generic_overlay.hpp"
#include "support/game_fixture.hpp"
#include "support/screen_profiles.hpp"
#include "support/stage_rig.hpp"
#include "support/temp_dir.hpp"

namespace {

using plat::Json;
using testing_support::GameFixture;
using testing_support::ProbeScene;
using testing_support::withoutAdverts;

struct MenuTest : GameFixture {
  Json probeParams;

  // The app on the menu with this progress; the play screen and the daily table are probes.
  void openMenu(std::int64_t maxSolved, int dailySolved = 0) {
    presetSetting(core::app_settings::maxSolvedLevelKey, maxSolved);
    presetSetting(core::app_settings::numOfDailySolved, dailySolved);
    options.config = withoutAdverts();
    start();
    for (const char* name : {"scene_puzzle", "scene_dailytable"})
      ctx().scenes.registerScene(name, [this] { return std::make_unique<ProbeScene>(&probeParams); });
    toMenu();
    driver.advance(3000);
    ASSERT_EQ(scene(), "scene_mm");
  }
  plat::TableView* list() { return dynamic_cast<plat::TableView*>(driver.find("mmList")); }
  bool shown(const std::string& name) { return driver.find(name) != nullptr; }
  // Scrolls the list by dragging until the named row is drawn.
  bool reveal(const std::string& name) {
    for (int i = 0; i < 40 && !inView(name); ++i) {
      const double h = stage.contentHeight();
      driver.drag(400, h * 0.7, 400, h * 0.45, 300);
      driver.advance(1500);
    }
    for (int i = 0; i < 40 && !inView(name); ++i) {
      const double h = stage.contentHeight();
      driver.drag(400, h * 0.45, 400, h * 0.7, 300);
      driver.advance(1500);
    }
    return inView(name);
  }
  // Drawn wholly inside the screen, below the header.
  bool inView(const std::string& name) {
    auto* o = driver.find(name);
    if (!o) return false;
    plat::Bounds b = o->contentBounds();
    return b.yMin >= 100 && b.yMax <= stage.contentHeight() + 0.5;
  }
  double barShare(int p) {
    auto* bar = driver.find("mmBar_" + std::to_string(p));
    auto* track = driver.find("mmBarTrack_" + std::to_string(p));
    if (!bar || !track) return -1;
    return bar->width() / track->width();
  }
  std::string dialogText(const char* name) {
    auto* t = dynamic_cast<plat::Text*>(driver.find(name));
    return t ? t->text() : "";
  }
  int clicks() {
    int n = 0;
    for (const auto& p : sound.plays()) n += p.path.find("click") != std::string::npos;
    return n;
  }
};

// ---- Rows for each progress state

TEST_F(MenuTest, NewPlayer) {
  openMenu(0);
  EXPECT_TRUE(inView("mmCurrent_1"));
  EXPECT_EQ(barShare(1), 0);  // drawn, empty
  EXPECT_TRUE(shown("mmFinger"));
  EXPECT_TRUE(shown("mmLocked_2"));
  EXPECT_FALSE(shown("mmBar_2"));
  ASSERT_TRUE(reveal("mmDaily"));
  EXPECT_TRUE(shown("mmDailyLocked"));
  ASSERT_TRUE(reveal("mmPack_1"));
  ASSERT_TRUE(driver.tap("mmPack_1"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_puzzle");
  EXPECT_TRUE(probeParams.empty());  // the play screen takes no parameters
}

TEST_F(MenuTest, PackStatesAndBars) {
  struct Case {
    int maxSolved;
    int current;
    double share;
    bool finger;
  };
  for (Case c : {Case{19, 1, 19.0 / 20, false}, Case{20, 2, 0, true}, Case{139, 7, 19.0 / 20, false},
                 Case{190, 10, 10.0 / 20, false}, Case{230, 12, 10.0 / 20, false}}) {
    SCOPED_TRACE(c.maxSolved);
    openMenu(c.maxSolved);
    const std::string cur = std::to_string(c.current);
    EXPECT_TRUE(inView("mmCurrent_" + cur));
    EXPECT_DOUBLE_EQ(barShare(c.current), c.share);
    EXPECT_EQ(shown("mmFinger"), c.finger);
    const std::string before = std::to_string(c.current - 1);
    if (c.current > 1) {
      ASSERT_TRUE(reveal("mmPack_" + before));
      EXPECT_TRUE(shown("mmDone_" + before));
      EXPECT_DOUBLE_EQ(barShare(c.current - 1), 1.0);
    }
    ASSERT_TRUE(reveal("mmPack_" + std::to_string(c.current + 1)));
    EXPECT_TRUE(shown("mmLocked_" + std::to_string(c.current + 1)));
    app.reset();
  }
}

// The current pack's row: the daily requirement from pack 11 on, the lock dialog and its way
// into the daily table, the play screen otherwise.
TEST_F(MenuTest, CurrentPackOpensOrShowsTheLock) {
  struct Case {
    int maxSolved, daily, pack;
    int required;  // 0: opens the play screen
  };
  for (Case c : {Case{190, 0, 10, 0}, Case{200, 14, 11, 15}, Case{200, 15, 11, 0}, Case{230, 17, 12, 18},
                 Case{230, 18, 12, 0}}) {
    SCOPED_TRACE(std::to_string(c.maxSolved) + "/" + std::to_string(c.daily));
    openMenu(c.maxSolved, c.daily);
    const std::string row = "mmPack_" + std::to_string(c.pack);
    ASSERT_TRUE(reveal(row));
    sound.clear();
    ASSERT_TRUE(driver.tap(row));
    EXPECT_EQ(clicks(), 1);
    if (c.required == 0) {
      driver.advance(400);
      EXPECT_EQ(scene(), "scene_puzzle");
    } else {
      driver.advance(600);
      EXPECT_EQ(scene(), "scene_mm");
      EXPECT_EQ(dialogText("dialogTitle"), "المجموعة مغلقة");
      EXPECT_EQ(dialogText("dialogBody"), "تحتاج لحل " + std::to_string(c.required) + " من الألغاز اليومية\n" +
                                              "حتى الآن حللت " + std::to_string(c.daily));
      ASSERT_TRUE(driver.tap("dialogPositive"));
      driver.advance(600);
      EXPECT_EQ(scene(), "scene_dailytable");
    }
    app.reset();
  }
}

TEST_F(MenuTest, DailyRowLockedBefore140) {
  openMenu(139);
  ASSERT_TRUE(reveal("mmDaily"));
  EXPECT_TRUE(shown("mmDailyLocked"));
  ASSERT_TRUE(driver.tap("mmDaily"));
  driver.advance(600);
  EXPECT_EQ(dialogText("dialogTitle"), "اللغز اليومي");
  EXPECT_EQ(dialogText("dialogBody"), "لدخول اللغز اليومي عليك تجاوز\n7 مجموعات");
  ASSERT_TRUE(driver.tap("dialogPositive"));
  driver.advance(600);
  EXPECT_EQ(scene(), "scene_mm");
  EXPECT_EQ(ctx().scenes.currentOverlay(), nullptr);
  app.reset();

  openMenu(140);
  ASSERT_TRUE(reveal("mmDaily"));
  EXPECT_TRUE(shown("mmDailyOpen"));
  ASSERT_TRUE(driver.tap("mmDaily"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_dailytable");
}

// A pack row other than the current one, and the title row, only click (or do nothing).
TEST_F(MenuTest, DoneLockedAndTitleRowsOpenNothing) {
  openMenu(40);
  for (const char* row : {"mmPack_2", "mmPack_4"}) {
    ASSERT_TRUE(reveal(row));
    sound.clear();
    ASSERT_TRUE(driver.tap(row));
    driver.advance(600);
    EXPECT_EQ(clicks(), 1) << row;
    EXPECT_EQ(scene(), "scene_mm");
    EXPECT_EQ(ctx().scenes.currentOverlay(), nullptr);
  }
  for (int i = 0; i < 10; ++i) driver.drag(400, 300, 400, 1300, 200);
  driver.advance(3000);
  ASSERT_TRUE(driver.find("mmTitleRow") && driver.find("mmTitleRow")->contentBounds().contains({400, 400}));
  sound.clear();
  driver.tapAt(400, 400);
  driver.advance(600);
  EXPECT_EQ(clicks(), 0);
  EXPECT_EQ(scene(), "scene_mm");
}

// A partial last pack has its row (301 puzzles: pack 16 holds puzzle 301 alone); once every
// puzzle is solved (or a saved level lies past the list) every pack shows done and the last
// row shows the end dialog, never the daily lock of the pack after it.
TEST_F(MenuTest, PartialLastPackAndTheEndOfTheList) {
  // A list of 301 puzzles: its sixteenth pack holds one.
  auto shipped = core::loadPuzzleList(SC_DATA_DIR "/puzzles.txt");
  ASSERT_TRUE(shipped);
  ASSERT_GE(shipped.value->size(), 301u);
  core::PuzzleList partial(shipped.value->begin(), shipped.value->begin() + 301);
  options.puzzlesFile = dir.path() / "puzzles_301.txt";
  ASSERT_TRUE(plat::Files::writeFileAtomic(options.puzzlesFile, core::printPuzzleList(partial)));
  openMenu(300, 30);
  ASSERT_EQ(ctx().storyList().size(), 301u);
  ASSERT_TRUE(reveal("mmPack_16"));
  EXPECT_TRUE(shown("mmCurrent_16"));
  EXPECT_FALSE(shown("mmPack_17"));
  ASSERT_TRUE(driver.tap("mmPack_16"));
  driver.advance(400);
  EXPECT_EQ(scene(), "scene_puzzle");
  app.reset();

  for (std::int64_t solved : {std::int64_t{301}, std::int64_t{9007199254740992}}) {
    SCOPED_TRACE(solved);
    openMenu(solved, 0);
    for (int p : {16, 15, 1}) {
      ASSERT_TRUE(reveal("mmPack_" + std::to_string(p)));
      EXPECT_TRUE(shown("mmDone_" + std::to_string(p)));
      EXPECT_FALSE(shown("mmCurrent_" + std::to_string(p)));
      EXPECT_DOUBLE_EQ(barShare(p), 1.0);
    }
    ASSERT_TRUE(reveal("mmPack_16"));
    ASSERT_TRUE(driver.tap("mmPack_16"));
    driver.advance(600);
    EXPECT_EQ(scene(), "scene_mm");
    EXPECT_EQ(dialogText("dialogTitle"), "ممتاز");
    ASSERT_TRUE(driver.tap("dialogPositive"));
    driver.advance(600);
    EXPECT_EQ(scene(), "scene_mm");
    EXPECT_EQ(ctx().scenes.currentOverlay(), nullptr);
    app.reset();
  }
}

// "tap" (a short touch) and "release" (after a press) each act once per touch.
TEST_F(MenuTest, OneTouchActsOnce) {
  openMenu(230, 0);
  ASSERT_TRUE(reveal("mmPromo_16"));
  auto* row = driver.find("mmPromo_16");
  plat::Bounds b = row->contentBounds();
  const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  driver.tapAt(x, y);
  ASSERT_EQ(ctx().native.openedUrls().size(), 1u);
  EXPECT_EQ(ctx().native.openedUrls()[0], "https://example.com/store/android/featured");
  driver.touchBegin(x, y);
  driver.advance(400);
  driver.touchEnd(x, y);
  driver.advance(100);
  EXPECT_EQ(ctx().native.openedUrls().size(), 2u);

  // The lock dialog of the current pack, pressed and released: one dialog.
  ASSERT_TRUE(reveal("mmPack_12"));
  b = driver.find("mmPack_12")->contentBounds();
  driver.touchBegin((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  driver.advance(400);
  driver.touchEnd((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  driver.advance(600);
  EXPECT_EQ(dialogText("dialogTitle"), "المجموعة مغلقة");
  driver.advance(1000);
  ASSERT_TRUE(driver.tap("dialogClose"));
  driver.advance(600);
  EXPECT_EQ(ctx().scenes.currentOverlay(), nullptr);
  EXPECT_EQ(scene(), "scene_mm");
}

// The promotion: the featured app (the list's last) until it is installed, then any of the seven.
TEST_F(MenuTest, PromotionEntry) {
  openMenu(0);
  ASSERT_TRUE(reveal("mmPromo_7"));
  EXPECT_EQ(dialogText("mmPromoTitle_7"), "تحدي المعلومات");
  app.reset();

  presetSetting(core::app_settings::appsListKey,
                Json::array({plat::BuildConfig::loadDefault().get("crossRestrictedCodeName")}));
  std::set<std::string> titles;
  for (int seed = 1; seed <= 30; ++seed) {
    options.seed = seed;
    openMenu(0);
    ASSERT_TRUE(reveal("mmPromo_7"));
    titles.insert(dialogText("mmPromoTitle_7"));
    app.reset();
  }
  EXPECT_EQ(titles.size(), 4u);  // three apps and the featured one
}

// ---- Header

TEST_F(MenuTest, SoundSwitchAndCup) {
  openMenu(0);
  sound.clear();
  ASSERT_TRUE(driver.tap("mmSound"));  // on -> off: silent
  EXPECT_FALSE(ctx().settings.getBool(core::app_settings::soundOn));
  EXPECT_EQ(clicks(), 0);
  ASSERT_TRUE(driver.tap("mmSound"));  // off -> on: clicks
  EXPECT_TRUE(ctx().settings.getBool(core::app_settings::soundOn));
  EXPECT_EQ(clicks(), 1);
  ASSERT_TRUE(driver.tap("mmCup"));
  ASSERT_EQ(ctx().native.openedUrls().size(), 1u);
  EXPECT_EQ(ctx().native.openedUrls()[0], ctx().settings.getString(core::app_settings::developerPageURL));
  EXPECT_EQ(scene(), "scene_mm");
}

TEST_F(MenuTest, ShowReportsOnceAndTheBackKeyQuits) {
  openMenu(0);
  EXPECT_TRUE(saw("Plugin:\tanalytics.sendEvent\t{\"category\":\"report_once\",\"action\":\"OpenedMainMenu\","
                  "\"label\":\"OpenedMainMenu\"}"));
  EXPECT_FALSE(ctx().nav().returnTo.has_value());
  driver.back();
  EXPECT_TRUE(ctx().native.exitRequested());
}

// The current pack's row is scrolled into view at show.
TEST_F(MenuTest, ShowScrollsTheCurrentPackIntoView) {
  for (int solved : {0, 100, 230}) {
    openMenu(solved);
    EXPECT_TRUE(inView("mmCurrent_" + std::to_string(solved / 20 + 1))) << solved;
    app.reset();
  }
}

// ---- Share pictures

TEST_F(MenuTest, ShareImagesCopiedOnceWhenEveryCopySucceeded) {
  // A directory in the way of one picture: that copy fails, the flag stays off.
  std::filesystem::create_directories(files.documentsDir() / "reache_100.png");
  openMenu(0);
  EXPECT_FALSE(ctx().settings.getBool(core::app_settings::copiedshareimages));
  EXPECT_EQ(*files.readDoc("reache_20.png"), *files.readRes("res/share/reache_20.png.txt"));
  app.reset();

  // The next build copies again, and this time all of them.
  std::filesystem::remove(files.documentsDir() / "reache_100.png");
  openMenu(0);
  EXPECT_TRUE(ctx().settings.getBool(core::app_settings::copiedshareimages));
  for (const char* n : {"small_feature_graphic", "reache_100", "reache_200"})
    EXPECT_EQ(*files.readDoc(std::string(n) + ".png"), *files.readRes(std::string("res/share/") + n + ".png.txt")) << n;
  app.reset();

  // Once the flag is set nothing is copied again.
  files.removeDoc("reache_40.png");
  openMenu(0);
  EXPECT_FALSE(files.docExists("reache_40.png"));
}

// A copy of a share picture into docs killed half-way: a child process copies from a pipe that
// never ends and is killed once its temporary file is there. Returns that file's name.
std::string killedCopy(const std::filesystem::path& docs, const std::string& name) {
  testing_support::TempDir res;
  std::filesystem::create_directories(res.path() / "res/share");
  const auto source = res.path() / "res/share/slow.png.txt";
  if (::mkfifo(source.c_str(), 0600) != 0) return {};
  plat::Files files(docs, res.path());
  plat::Console console(false);
  pid_t child = ::fork();
  if (child == 0) {
    scenes::fileUtils2(files, console)
        .copyFile("res/share/slow.png.txt", plat::BaseDir::Resources, name, plat::BaseDir::Documents, true);
    ::_exit(0);
  }
  int writer = ::open(source.c_str(), O_WRONLY);  // the copy reads and waits for more
  const std::string temp = name + ".tmp." + std::to_string(child) + ".";
  std::string found;
  for (int i = 0; i < 500 && found.empty(); ++i) {
    for (const auto& e : std::filesystem::directory_iterator(docs))
      if (e.path().filename().string().rfind(temp, 0) == 0) found = e.path().filename().string();
    if (found.empty()) ::usleep(10000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  if (writer >= 0) ::close(writer);
  return found;
}

TEST_F(MenuTest, ShareImageCopiesKilledHalfWayAreRemovedAtTheNextStart) {
  const auto docs = files.documentsDir();
  const std::string killed = killedCopy(docs, "reache_20.png");
  ASSERT_FALSE(killed.empty());
  // A killed run whose process id this one took over left its files under this id.
  for (int n = 0; n < 16; ++n)
    files.writeDoc("reache_40.png.tmp." + std::to_string(::getpid()) + "." + std::to_string(n), "half");
  openMenu(0);
  EXPECT_TRUE(ctx().settings.getBool(core::app_settings::copiedshareimages));
  for (const char* n : {"reache_20", "reache_40", "reache_200"})
    EXPECT_TRUE(files.readDoc(std::string(n) + ".png") == files.readRes(std::string("res/share/") + n + ".png.txt")) << n;
  for (const auto& e : std::filesystem::directory_iterator(docs))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
}

// ---- Screenshots: new player, 140 and 230 solved, on a phone, a tall phone and a tablet

TEST(MenuScreens, ProgressStatesOnPhoneTallPhoneAndTablet) {
  const auto dir = testing_support::screenshotDir("menu_screens");
  for (const testing_support::ScreenProfile& s : testing_support::kScreenProfiles) {
    for (int solved : {0, 140, 230}) {
      SCOPED_TRACE(std::string(s.name) + " " + std::to_string(solved));
      testing_support::StageRig rig(s.w, s.h);
      plat::testing::FakeHttp http{rig.loop, &rig.files};
      rig.files.writeDoc("settings", plat::dumpJson(Json{{core::app_settings::maxSolvedLevelKey, solved}}));
      scenes::AppOptions o = testing_support::optionsFor(s);
      o.config = withoutAdverts();
      scenes::GameApp app(rig.stage, rig.console, http, o);
      rig.driver.appEvent(plat::AppEvent::Start);
      rig.driver.advance(3500 + 500 + 3000);
      ASSERT_EQ(app.context().scenes.currentSceneName(), "scene_mm");
      ASSERT_TRUE(rig.driver.screenshot(dir / ("menu_" + std::to_string(solved) + "_" + s.name + ".png")));
      // The last rows are reachable by scrolling.
      rig.driver.drag(400, rig.stage.contentHeight() * 0.8, 400, 150, 200);
      rig.driver.advance(200);
      for (int i = 0; i < 8; ++i) {
        rig.driver.drag(400, rig.stage.contentHeight() * 0.8, 400, 150, 200);
        rig.driver.advance(200);
      }
      rig.driver.advance(3000);
      ASSERT_TRUE(rig.driver.screenshot(dir / ("menu_" + std::to_string(solved) + "_" + s.name + "_end.png")));
    }
  }
}

}  // namespace
