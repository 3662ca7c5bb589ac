#pragma once
// The splash: the logo uncovered from both sides, steam and name sliding apart, then the main
// menu at 3,500 ms. Creating it loads the story list.
//
// Named objects: "splashSquare" (the black cover), "splashSteam", "splashLogo", "splashName".
#include "platform/display/scenes.hpp"
#include "scenes/app_context.hpp"

namespace scenes {

class scene_splash : public plat::Scene {
 public:
  static constexpr const char* kName = "scene_splash";
  static constexpr std::int64_t kDurationMs = 3500;

  explicit scene_splash(AppContext& ctx) : ctx_(ctx) {}

 protected:
  void create(const plat::SceneEvent& ev) override;
  void show(const plat::SceneEvent& ev) override;
  void hide(const plat::SceneEvent& ev) override;

 private:
  AppContext& ctx_;
};

}  // namespace scenes
