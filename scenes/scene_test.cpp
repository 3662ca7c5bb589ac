/*
 * Puts a tap square at the centre and a hint lamp at a fifth of the height, and lets a tap switch
 * the lamp. The lamp's own isOn decides the direction, so no second flag can drift from it.
 */
#include "scenes/scene_test.hpp"

#include "core/board/syls_holder.hpp"

namespace scenes {

void scene_test::create(const plat::SceneEvent&) {
  plat::Stage& st = stage();
  const double W = st.contentWidth(), H = st.contentHeight();
  auto* square = view().add<plat::Rect>(50, 50);
  square->setName("testSquare");
  square->setFillColor({1, 0, 0, 1});
  square->setPosition(W / 2, H / 2);
  lamp_ = view().add<core::hintButton>(ctx_.board, W / 2, H / 5, 100, 100);
  lamp_->setName("testLamp");
  lamp_->turnOff();
  square->addTapListener([this](const plat::TouchEvent&) {
    if (lamp_->isOn)
      lamp_->turnOff();
    else
      lamp_->turnOn();
    return true;
  });
}

}  // namespace scenes
