#include "scenes/screens.hpp"

#include "scenes/generic_overlay.hpp"
#include "scenes/scene_daily_puzzle.hpp"
#include "scenes/scene_dailytable.hpp"
#include "scenes/scene_mm.hpp"
#include "scenes/scene_puzzle.hpp"
#include "scenes/scene_splash.hpp"
#include "scenes/scene_test.hpp"

namespace scenes {

void registerScreens(AppContext& ctx) {
  ctx.scenes.registerScene(scene_splash::kName, [&ctx] { return std::make_unique<scene_splash>(ctx); });
  ctx.scenes.registerScene(scene_mm::kName, [&ctx] { return std::make_unique<scene_mm>(ctx); });
  ctx.scenes.registerScene(scene_dailytable::kName, [&ctx] { return std::make_unique<scene_dailytable>(ctx); });
  ctx.scenes.registerScene(scene_puzzle::kName, [&ctx] { return std::make_unique<scene_puzzle>(ctx); });
  ctx.scenes.registerScene(scene_daily_puzzle::kName, [&ctx] { return std::make_unique<scene_daily_puzzle>(ctx); });
  registerGenericOverlay(ctx.scenes, ctx.sounds);
  ctx.scenes.registerScene(scene_test::kName, [&ctx] { return std::make_unique<scene_test>(ctx); });
}

}  // namespace scenes
