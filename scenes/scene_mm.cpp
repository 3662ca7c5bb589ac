#include "scenes/scene_mm.hpp"

namespace scenes {

void scene_mm::create(const plat::SceneEvent&) {
  plat::Stage& st = stage();
  auto* bg = view().add<plat::Rect>(st.contentWidth(), st.contentHeight());
  bg->setAnchor(0, 0);
  bg->setFillColor({0.13, 0.22, 0.26, 1});
  auto* t = view().add<plat::Text>(kName, "Aljazeera", 50);
  t->setName("mmTitle");
  t->setPosition(st.contentWidth() / 2, st.contentHeight() / 2);
}

void scene_mm::show(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Will) ctx_.nav().returnTo.reset();
}

void scene_mm::hide(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Did) manager().removeHidden();
}

}  // namespace scenes
