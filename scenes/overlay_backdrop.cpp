/*
 * Creates the dark layer behind an overlay and, in a second step, makes it swallow touches and
 * fade in.
 */
#include "scenes/overlay_backdrop.hpp"

namespace scenes {

plat::Rect* addOverlayBackdrop(plat::Group& view, double width, double height, const std::string& name) {
  auto* backdrop = view.add<plat::Rect>(width, height);
  backdrop->setName(name);
  backdrop->setAnchor(0, 0);
  backdrop->setFillColor({0, 0, 0, 0.4});
  backdrop->setAlpha(0);
  backdrop->setHitTestable(true);  // takes touches while still transparent
  return backdrop;
}

void fadeInOverlayBackdrop(plat::Stage& st, plat::Rect& backdrop, std::int64_t delayMs, std::int64_t fadeMs) {
  auto take = [](const plat::TouchEvent&) { return true; };
  backdrop.addTouchListener(take);
  backdrop.addTapListener(take);
  // This raises the object's own alpha to 1; the fill keeps its 0.4, so the screen below stays
  // visible.
  st.transitions().to(&backdrop, plat::Tween{.time = fadeMs, .delay = delayMs, .alpha = 1.0});
}

}  // namespace scenes
