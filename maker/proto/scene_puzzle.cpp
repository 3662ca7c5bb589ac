#include "maker/proto/scene_puzzle.hpp"

namespace maker::proto {

void scene_puzzle::create(const plat::SceneEvent&) {
  double W = stage().contentWidth(), H = stage().contentHeight();

  kb = view().add<SylKB>(stage(), console_, W, kKeyboard * H);
  kb->setPosition(W / 2, (kHeader + kClueArea + kKeyboard / 2) * H);

  auto* grid = view().add<Grid>(console_, W / 2, (kHeader + kClueArea / 2) * H, 2, 3, W / 3, kClueArea / 2 * H);
  cluesGrid = grid;
  auto channel = [this] { return static_cast<double>(random_.uniform(0, 100)) / 100; };
  for (int i = 0; i < 6; ++i) {
    auto* card = grid->addNewTile<plat::Rect>(grid->cellWidth, grid->cellHeight);
    double r = channel(), g = channel(), b = channel();
    card->setFillColor({r, g, b, 1});
  }
  grid->layoutCells();
}

void registerScenes(plat::SceneManager& manager, plat::Console& console, plat::Random& random) {
  manager.registerScene(scene_puzzle::kName,
                        [&console, &random] { return std::make_unique<scene_puzzle>(console, random); });
  // The tool's main menu and test scenes are left out: they stand on modules, settings and scenes
  // that neither the tool nor the game has (other services, a social login, a leaderboard, a
  // puzzle database, a visual guide), and nothing opens them.
}

}  // namespace maker::proto
