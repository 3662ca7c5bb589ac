/*
 * Ties scene names to factories, so that a later gotoScene by name can have its screen made. No
 * screen is built here; the lambdas run when the manager needs an instance. Registration must come
 * before the first gotoScene, which is the order GameApp's constructor keeps.
 */
#include "scenes/screens.hpp"

#include "scenes/generic_overlay.hpp"
#include "scenes/overlay_askfriends.hpp"
#include "scenes/overlay_finishedpack.hpp"
#include "scenes/overlay_gethints.hpp"
#include "scenes/scene_daily_puzzle.hpp"
#include "scenes/scene_dailytable.hpp"
#include "scenes/scene_mm.hpp"
#include "scenes/scene_puzzle.hpp"
#include "scenes/scene_referal.hpp"
#include "scenes/scene_splash.hpp"
#include "scenes/scene_test.hpp"

namespace scenes {

// The factories hold the context by reference and pass it on to the scenes, so it must stay at one
// address and outlive them. A new screen needs its own line here, under the same kName that
// callers give to gotoScene.
void registerScreens(AppContext& ctx) {
  registerGenericOverlay(ctx.scenes, ctx.sounds);
  ctx.scenes.registerScene(scene_splash::kName, [&ctx] { return std::make_unique<scene_splash>(ctx); });
  ctx.scenes.registerScene(scene_mm::kName, [&ctx] { return std::make_unique<scene_mm>(ctx); });
  ctx.scenes.registerScene(scene_dailytable::kName, [&ctx] { return std::make_unique<scene_dailytable>(ctx); });
  ctx.scenes.registerScene(scene_puzzle::kName, [&ctx] { return std::make_unique<scene_puzzle>(ctx); });
  ctx.scenes.registerScene(scene_daily_puzzle::kName, [&ctx] { return std::make_unique<scene_daily_puzzle>(ctx); });
  ctx.scenes.registerScene(overlay_askfriends::kName, [&ctx] { return std::make_unique<overlay_askfriends>(ctx); });
  ctx.scenes.registerScene(overlay_finishedpack::kName, [&ctx] { return std::make_unique<overlay_finishedpack>(ctx); });
  ctx.scenes.registerScene(overlay_gethints::kName, [&ctx] { return std::make_unique<overlay_gethints>(ctx); });
  ctx.scenes.registerScene(scene_referal::kName, [&ctx] { return std::make_unique<scene_referal>(ctx); });
  ctx.scenes.registerScene(scene_test::kName, [&ctx] { return std::make_unique<scene_test>(ctx); });
}

}  // namespace scenes
