/*
 * Stacks the splash layers in create, sets tweens going on them and starts one timer that leaves
 * for the main menu. The tweens share a single clock started in create: the cover closes from 200
 * to 1,700 ms, steam and name move from 1,700 to 2,700 ms, and the finished picture rests for 800
 * ms before the timer fires. A change to one delay or duration therefore has to be checked against
 * the others and against kDurationMs.
 */
#include "scenes/scene_splash.hpp"

#include "core/board/sounds.hpp"
#include "scenes/scene_mm.hpp"

namespace scenes {

void scene_splash::create(const plat::SceneEvent&) {
  ctx_.storyList();
  plat::Stage& st = stage();
  const double W = st.contentWidth(), H = st.contentHeight(), cx = W / 2, cy = H / 2;
  auto* bg = view().add<plat::Rect>(W, H);
  bg->setAnchor(0, 0);
  bg->setFillColor({0, 0, 0, 1});

  auto* steam = core::imageUtil::scaleFit(st, view(), "res/splash/steam.png", 118, 193, 118, 193);
  steam->setName("splashSteam");
  steam->setPosition(cx, cy);
  auto* logo = core::imageUtil::scaleFit(st, view(), "res/splash/TavneClearSplash.png", 900, 243, W, H);
  logo->setName("splashLogo");
  logo->setPosition(cx, cy);
  auto* square = view().add<plat::Rect>(W, W);
  square->setName("splashSquare");
  square->setFillColor({0, 0, 0, 1});
  square->setPosition(cx, cy);
  auto* name = core::imageUtil::scaleFit(st, view(), "res/splash/name.png", 492, 85, 0.8 * W, H);
  name->setName("splashName");
  name->setPosition(cx, cy);

  plat::Transitions& tr = st.transitions();
  // The x scale runs to 0 about the square's centre, so both edges move inwards and bare the logo
  // from its ends to its middle.
  tr.to(square, {.time = 1500, .delay = 200, .easing = plat::Easing::OutCubic, .xScale = 0.0});
  const double logoH = logo->height();
  tr.to(steam, {.time = 1000, .delay = 1700, .easing = plat::Easing::OutCubic, .y = cy - logoH});
  tr.to(name, {.time = 1000, .delay = 1700, .easing = plat::Easing::OutCubic, .y = cy + logoH});

  timers().after(kDurationMs, [this] { manager().gotoScene(scene_mm::kName, {plat::SceneEffect::Fade, 400, {}}); });
}

void scene_splash::show(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Did) ctx_.analytics.reportOnce("OpenedSplash");
}

void scene_splash::hide(const plat::SceneEvent& ev) {
  // Waits for Did because the splash is still part of the 400 ms fade before that.
  if (ev.phase == plat::ScenePhase::Did) manager().removeHidden();
}

}  // namespace scenes
