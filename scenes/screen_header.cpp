#include "scenes/screen_header.hpp"

#include "core/board/sounds.hpp"
#include "core/model/look.hpp"

namespace scenes {

double addScreenHeader(AppContext& ctx, plat::Stage& st, plat::Group& view, const std::string& prefix) {
  const double W = st.contentWidth(), H = st.contentHeight();
  const double y = 0.035 * H + 10;
  auto* header = core::imageUtil::scaleFit(st, view, "res/header1.png", 800, 112, W, 112);
  header->setName(prefix + "Header");
  header->setPosition(W / 2, y);

  auto* sound = view.add<core::ToggleButton>(st, 50, 50, "res/sound-on.png", "res/sound-off.png",
                                             ctx.settings.getBool(core::app_settings::soundOn));
  sound->setName(prefix + "Sound");
  sound->setPosition(45, y);
  sound->addTapListener([&ctx, sound](const plat::TouchEvent&) {
    sound->toggle();
    ctx.settings.set(core::app_settings::soundOn, sound->state);
    ctx.sounds.play(ctx.sounds.tap);
    return true;
  });
  sound->addTouchListener([](const plat::TouchEvent&) { return true; });
  return y;
}

}  // namespace scenes
