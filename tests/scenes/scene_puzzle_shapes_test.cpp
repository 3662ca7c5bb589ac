// The story play screen on screens of several shapes: the check button clear of the holder's
// keys, a press on it never taken by a key, revealed texts inside their cards; screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/board/syls_holder.hpp"
#include "core/model/puzzle_list.hpp"
#include "platform/display/headless.hpp"
#include "platform/testing/fake_http.hpp"
#include "scenes/scene_daily_puzzle.hpp"
#include "scenes/scene_puzzle.hpp"
#include "scenes/shell.hpp"
#include "support/sample_puzzles.hpp"
#include "support/game_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

using plat::Json;
using testing_support::clue;

struct Shape {
  int w, h;
  const char* model;
};
// A phone of 16:9, the two tall phones, an iPad, and a taller shape still.
const Shape kShapes[] = {{1080, 1920, "Pixel 3"}, {1080, 2340, "Pixel 3"}, {1080, 2400, "Pixel 3"},
                         {1536, 2048, "iPad6,11"}, {1080, 2640, "Pixel 3"}};

// A long two-word answer (12 letters), a one-letter first syllable, 16 and 20 syllables.
core::PuzzleList shapesList() {
  core::PuzzleRecord tut = testing_support::sample16("id_tut1");
  core::PuzzleRecord a = testing_support::sample16("s_long");
  a.clues[4] = clue("أول الخلفاء", {{"أ", "ب", "و"}, {"ب", "ك", "ر", " "}, {"ا", "ل", "ص"}, {"د", "ي", "ق"}});
  return {tut, a, testing_support::sample20("s_twenty")};
}

struct Game {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", SC_SOURCE_DIR};
  plat::Console console{false};
  plat::Loop loop;
  plat::RecordingSound sound{loop};
  plat::EventBus bus;
  std::unique_ptr<plat::Stage> stage;
  std::unique_ptr<plat::HeadlessDriver> driver;
  std::unique_ptr<plat::testing::FakeHttp> http;
  std::unique_ptr<scenes::GameApp> app;

  Game(Shape s, int maxSolved, const Json& progress = Json::object()) {
    stage = std::make_unique<plat::Stage>(loop, files, sound, bus, s.w, s.h);
    driver = std::make_unique<plat::HeadlessDriver>(*stage);
    http = std::make_unique<plat::testing::FakeHttp>(loop, &files);
    std::filesystem::create_directories(files.documentsDir());
    files.writeDoc("settings", plat::dumpJson(Json{{"maxSolvedLevelKey", maxSolved}, {"firstTurnOn", false}}));
    if (!progress.empty()) files.writeDoc("puzzles_status_file_1", plat::dumpJson(progress));
    auto list = dir.path() / "story.txt";
    plat::Files::writeFileAtomic(list, core::printPuzzleList(shapesList()));
    scenes::AppOptions o = testing_support::optionsFor(s);
    o.puzzlesFile = list;
    app = std::make_unique<scenes::GameApp>(*stage, console, *http, o);
    driver->appEvent(plat::AppEvent::Start);
    driver->advance(4000);
    app->context().scenes.gotoScene(scenes::scene_puzzle::kName);
    driver->advance(600);
  }
  scenes::PlayScreenBase* screen() {
    return dynamic_cast<scenes::PlayScreenBase*>(app->context().scenes.currentScene());
  }
  core::SylKB* kb() { return screen()->keyboard(); }
  // Four keys into the holder, none of them making an answer.
  void fillHolder() {
    for (int k = 1; k <= 4; ++k) {
      core::SylTile* key = nullptr;
      for (auto& t : kb()->tiles)
        if (t->status == "inkb") {
          key = t.get();
          break;
        }
      ASSERT_NE(key, nullptr);
      ASSERT_TRUE(driver->tap(key->getDisplayObject()->name()));
      driver->settle();
    }
    driver->advance(600);
  }
  bool saw(const std::string& line) const {
    for (const auto& l : console.lines())
      if (l == line) return true;
    return false;
  }
};

// Where screenshots go: $SC_SHOTS when set, else nowhere.
std::optional<std::filesystem::path> shotsDir() {
  const char* d = std::getenv("SC_SHOTS");
  if (!d || !*d) return std::nullopt;
  std::filesystem::create_directories(d);
  return std::filesystem::path(d);
}

TEST(PuzzleShapes, CheckButtonClearOfFourHolderKeysAndAPressIsTheButtonsAlone) {
  for (Shape s : kShapes)
    for (int level : {2, 3}) {  // 16 and 20 syllables
      SCOPED_TRACE(std::to_string(s.h) + " level " + std::to_string(level));
      Game g(s, level - 1);
      ASSERT_NE(g.kb(), nullptr);
      g.fillHolder();
      core::SylsHolder& holder = *g.kb()->holder;
      ASSERT_EQ(holder.tiles.size(), 4u);
      auto check = holder.check->checkOn->contentBounds();
      auto lamp = holder.hintsButton->onLamp->contentBounds();
      for (auto& key : holder.tiles) {
        auto b = key->getDisplayObject()->contentBounds();
        EXPECT_LT(b.xMax, check.xMin);
        EXPECT_GT(b.xMin, lamp.xMax);
      }
      // One press of the check button judges the four keys; none goes home.
      ASSERT_TRUE(g.driver->tap("checkOn"));
      g.driver->settle();
      EXPECT_TRUE(g.saw("Wrong answer"));
      EXPECT_EQ(holder.tiles.size(), 4u);
    }
}

TEST(PuzzleShapes, PressBegunOnAKeyIsNeverACheckTap) {
  // A key moved under the point between the touch's start and end: the key takes the press and
  // the check button hears nothing.
  Game g(kShapes[2], 1);
  g.fillHolder();
  core::SylsHolder& holder = *g.kb()->holder;
  auto check = holder.check->checkOn->contentBounds();
  auto& key = holder.tiles.back();
  key->cancelMoves();
  key->setX(holder.check->x());  // over the button, as the overlap of a tall screen once put it
  double x = (check.xMin + check.xMax) / 2, y = (check.yMin + check.yMax) / 2;
  g.driver->tapAt(x, y);
  g.driver->settle();
  EXPECT_FALSE(g.saw("Wrong answer"));
  EXPECT_EQ(holder.tiles.size(), 3u);
}

TEST(PuzzleShapes, LongAnswerAndOneLetterHintStayInsideTheirCards) {
  for (Shape s : kShapes) {
    SCOPED_TRACE(s.h);
    // Clue 3 hinted once ("أ"), clue 5 (the long answer) answered.
    Game g(s, 1, Json{{"s_long", Json{{"3", 1}, {"5", 4}}}});
    g.driver->advance(2000);
    auto& tiles = g.screen()->clues()->tiles;
    for (int i : {3, 5}) {
      core::ClueTile* card = tiles[static_cast<std::size_t>(i - 1)];
      ASSERT_NE(card->revText, nullptr) << i;
      auto c = card->bg->contentBounds();
      auto t = card->revText->contentBounds();
      EXPECT_GE(t.xMin, c.xMin) << i;
      EXPECT_LE(t.xMax, c.xMax) << i;
      // The letters' em square, centred on the text's anchor.
      double cy = card->localToContent(card->revText->x(), card->revText->y()).y;
      double half = card->revText->size() / 2;
      EXPECT_GE(cy - half, c.yMin) << i;
      EXPECT_LE(cy + half, c.yMax) << i;
    }
    EXPECT_EQ(tiles[4]->revText->text(), "أبوبكر الصديق");
  }
}

// Screenshots of the screen for a person to look at (SC_SHOTS=/some/dir): a level with a hint,
// the well-done panel, at every shape.
TEST(PuzzleShapes, Screenshots) {
  auto dir = shotsDir();
  if (!dir) GTEST_SKIP() << "SC_SHOTS not set";
  for (Shape s : kShapes) {
    std::string tag = std::to_string(s.w) + "x" + std::to_string(s.h);
    Game g(s, 1, Json{{"s_long", Json{{"3", 1}, {"5", 4}}}});
    g.driver->advance(11000);
    g.driver->tap("onLamp");
    g.driver->advance(1500);
    g.driver->screenshot(*dir / ("play_hint_" + tag + ".png"));
    // Finish: answer every open clue through the keys.
    for (int i : g.screen()->clues()->getRandomUnsolvedClue()) {
      auto* kb = g.kb();
      while (!kb->holder->tiles.empty()) {
        g.driver->tap(kb->holder->tiles.back()->getDisplayObject()->name());
        g.driver->settle();
      }
      for (const auto& syl : g.screen()->puzzleObject()->getClues()[static_cast<std::size_t>(i - 1)].syllables) {
        core::SylTile* key = kb->getTileBySyl(syl);
        if (key) g.driver->tap(key->getDisplayObject()->name());
        g.driver->settle();
      }
      g.driver->advance(500);
      g.driver->tap("checkOn");
      g.driver->advance(200);
    }
    g.driver->advance(2500);
    g.driver->screenshot(*dir / ("play_welldone_" + tag + ".png"));
  }
}

}  // namespace

namespace {

// The daily play screen at every shape, a hint given (SC_SHOTS=/some/dir).
TEST(PuzzleShapes, DailyScreenshots) {
  auto dir = shotsDir();
  if (!dir) GTEST_SKIP() << "SC_SHOTS not set";
  for (Shape s : kShapes) {
    std::string tag = std::to_string(s.w) + "x" + std::to_string(s.h);
    Game g(s, 2);
    auto& sm = g.app->context().scenes;
    sm.registerScene("scene_dailytable", [] { return std::make_unique<plat::Scene>(); });
    scenes::DailyPuzzleParams p;
    p.puzzle = testing_support::sample20("x");
    p.statusKey = "2017-6-5-2-puzz_107";
    p.today = "الإثنين";
    p.puzzleOrder = 2;
    p.rowDate = "2017-6-5";
    p.puzzleFileName = "puzz_107";
    sm.gotoScene(scenes::scene_daily_puzzle::kName, {plat::SceneEffect::None, 0, p.toParams()});
    g.driver->advance(6000);
    g.driver->tap("onLamp");
    g.driver->advance(1500);
    g.driver->screenshot(*dir / ("daily_" + tag + ".png"));
  }
}

}  // namespace
