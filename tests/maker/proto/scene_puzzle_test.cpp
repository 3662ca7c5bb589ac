// The tool's puzzle layout scene, opened through the scene manager and driven headless.
#include "maker/proto/scene_puzzle.hpp"

#include <cmath>
#include <filesystem>

#include "fixture.hpp"

namespace proto_test {
namespace {

using maker::proto::scene_puzzle;

struct ScenePuzzle : ProtoFixture {
  // Built on the fixture's stage, and as a member of the derived struct it is destroyed before
  // that stage.
  plat::SceneManager mgr{stage};
  scene_puzzle* scene = nullptr;

  void SetUp() override {
    maker::proto::registerScenes(mgr, console, random);
    ASSERT_TRUE(mgr.gotoScene("scene_puzzle"));
    driver.advance(100);
    // The cast gives null for a scene of another type, so the check below ends the set-up before a
    // test body can use the pointer.
    scene = dynamic_cast<scene_puzzle*>(mgr.find("scene_puzzle"));
    ASSERT_NE(scene, nullptr);
  }
};

TEST_F(ScenePuzzle, KeyboardBelowTheClueGridOfSixColouredCards) {
  auto* kb = scene->kb;
  ASSERT_NE(kb, nullptr);
  EXPECT_DOUBLE_EQ(kb->x(), 400);
  // The keyboard is placed by its centre: 0.72 H less half its height of 0.4 H gives the top edge
  // at 0.52 H.
  EXPECT_NEAR(kb->y(), 0.07 * H + 0.45 * H + 0.2 * H, 1e-9);
  EXPECT_DOUBLE_EQ(kb->bg->width(), W);
  EXPECT_NEAR(kb->bg->height(), 0.4 * H, 1e-9);
  // The keyboard starts where the clue area ends.
  EXPECT_NEAR(kb->contentBounds().yMin, 0.52 * H, 1e-6);

  auto* g = scene->cluesGrid;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->parent(), &scene->view());
  EXPECT_DOUBLE_EQ(g->x(), 400);
  // The clue area runs from 0.07 H to 0.52 H, so its centre is 0.295 H and each of the two rows
  // takes 0.225 H.
  EXPECT_NEAR(g->y(), 0.07 * H + 0.225 * H, 1e-9);
  EXPECT_EQ(g->rows, 2);
  EXPECT_EQ(g->cols, 3);
  EXPECT_DOUBLE_EQ(g->cellWidth, W / 3);
  EXPECT_NEAR(g->cellHeight, 0.225 * H, 1e-9);
  EXPECT_DOUBLE_EQ(g->rowPad, 0);
  EXPECT_DOUBLE_EQ(g->colPad, 0);
  ASSERT_EQ(g->numCells(), 6u);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) {
      auto* card = dynamic_cast<plat::Rect*>(g->getTileAt({r, c}));
      ASSERT_NE(card, nullptr);
      // Cards are placed by their centres, relative to the grid's centre: columns 1, 2 and 3 stand
      // at -W/3, 0 and W/3.
      EXPECT_NEAR(card->x(), -W / 2 + (c - 0.5) * W / 3, 1e-9);
      EXPECT_NEAR(card->y(), (r == 1 ? -0.5 : 0.5) * 0.225 * H, 1e-9);
      for (double v : {card->fillColor().r, card->fillColor().g, card->fillColor().b}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 1);
        // Each colour channel is a whole number of hundredths.
        EXPECT_NEAR(v * 100, std::round(v * 100), 1e-9);
      }
    }
  // The cards fill the clue area, from the header down to the keyboard.
  auto b = g->contentBounds();
  EXPECT_NEAR(b.yMin, 0.07 * H, 1e-6);
  EXPECT_NEAR(b.yMax, 0.52 * H, 1e-6);
  EXPECT_TRUE(console.contains("A grid with\t2\tx\t3"));
}

TEST_F(ScenePuzzle, KeysTapInAndOutOnTheScene) {
  ASSERT_TRUE(driver.tap("ملل42"));
  driver.advance(400);
  EXPECT_EQ(scene->kb->holder->tiles.size(), 1u);
  // Key (4, 2) has index 3 * 4 + 1 = 13. The holder's centre lies a tenth of the keyboard's height
  // below its top edge.
  EXPECT_NEAR(scene->kb->tiles[13]->contentBounds().yMin, (0.52 + 0.4 * 0.1) * H - scene->kb->holder->tileHeight / 2,
              1e-6);
  ASSERT_TRUE(driver.tap("ملل42"));
  EXPECT_TRUE(scene->kb->holder->tiles.empty());
  EXPECT_TRUE(console.contains("tapped \tملل42\tinholder"));
}

TEST_F(ScenePuzzle, Screenshot) {
  ASSERT_TRUE(driver.tap("ملل11"));
  ASSERT_TRUE(driver.tap("ملل23"));
  driver.advance(400);
  auto dir = std::filesystem::current_path() / "maker_proto";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(driver.screenshot(dir / "scene_puzzle.png"));
  // The size only shows that a picture was written; its content is not compared.
  EXPECT_GT(std::filesystem::file_size(dir / "scene_puzzle.png"), 1000u);
}

}  // namespace
}  // namespace proto_test
