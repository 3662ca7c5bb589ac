#pragma once
// The main menu's place until its screen is built: a bare screen that says its name. The back
// key quits from here.
#include "platform/display/scenes.hpp"
#include "scenes/app_context.hpp"

namespace scenes {

class scene_mm : public plat::Scene {
 public:
  static constexpr const char* kName = "scene_mm";
  explicit scene_mm(AppContext& ctx) : ctx_(ctx) {}

 protected:
  void create(const plat::SceneEvent& ev) override;
  void show(const plat::SceneEvent& ev) override;
  void hide(const plat::SceneEvent& ev) override;

 private:
  AppContext& ctx_;
};

}  // namespace scenes
