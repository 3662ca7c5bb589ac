#pragma once
// A developer's scaffold that nothing opens: a red square that lights and puts out a hint lamp.
// Named objects: "testSquare", "testLamp".
#include "platform/display/scenes.hpp"
#include "scenes/app_context.hpp"

namespace core {
class hintButton;
}

namespace scenes {

class scene_test : public plat::Scene {
 public:
  static constexpr const char* kName = "scene_test";
  explicit scene_test(AppContext& ctx) : ctx_(ctx) {}
  core::hintButton* lamp() const { return lamp_; }

 protected:
  void create(const plat::SceneEvent& ev) override;

 private:
  AppContext& ctx_;
  core::hintButton* lamp_ = nullptr;
};

}  // namespace scenes
