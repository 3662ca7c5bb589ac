#pragma once
// The tool's layout prototype of the play screen: header 0.07, clue area 0.45 and keyboard 0.4 of
// the content height, the clue cards as six rectangles of random colours. Nothing opens it.
#include "maker/proto/grid.hpp"
#include "maker/proto/syl_kb.hpp"
#include "platform/base/random.hpp"
#include "platform/display/scenes.hpp"

namespace maker::proto {

class scene_puzzle : public plat::Scene {
 public:
  static constexpr const char* kName = "scene_puzzle";
  static constexpr double kHeader = 0.07, kClueArea = 0.45, kKeyboard = 0.4;

  scene_puzzle(plat::Console& console, plat::Random& random) : console_(console), random_(random) {}

  SylKB* kb = nullptr;
  Grid* cluesGrid = nullptr;

 protected:
  void create(const plat::SceneEvent&) override;

 private:
  plat::Console& console_;
  plat::Random& random_;
};

// Registers the tool's scenes with the manager.
void registerScenes(plat::SceneManager& manager, plat::Console& console, plat::Random& random);

}  // namespace maker::proto
