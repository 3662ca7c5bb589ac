/*
 * Builds the common parts of a list screen as children of the group passed in, and leaves the
 * calling order to the screen. That order matters: the list spans the full height, so the
 * background belongs before it and the header after it, or the rows would lie over the bar.
 */
#include "scenes/screen_header.hpp"

#include "core/board/board_context.hpp"
#include "core/board/sounds.hpp"
#include "core/model/look.hpp"

namespace scenes {

double addScreenHeader(AppContext& ctx, plat::Stage& st, plat::Group& view, const std::string& prefix) {
  const double W = st.contentWidth(), H = st.contentHeight();
  // A height of 1000 gives 0.035 * 1000 + 10 = 45; the strip and the toggle share this middle
  // line.
  const double y = 0.035 * H + 10;
  auto* header = core::imageUtil::scaleFit(st, view, "res/header1.png", 800, 112, W, 112);
  header->setName(prefix + "Header");
  header->setPosition(W / 2, y);

  auto* sound = view.add<core::ToggleButton>(st, 50, 50, "res/sound-on.png", "res/sound-off.png",
                                             ctx.settings.getBool(core::app_settings::soundOn));
  sound->setName(prefix + "Sound");
  sound->setPosition(45, y);
  sound->addTapListener([&ctx, sound](const plat::TouchEvent&) {
    // Toggled first, so that the state stored on the next line is the new one.
    sound->toggle();
    ctx.settings.set(core::app_settings::soundOn, sound->state);
    ctx.sounds.play(ctx.sounds.tap);
    return true;
  });
  // Claims the raw touch as well, so that a press on the toggle does not go on to the list under
  // it.
  sound->addTouchListener([](const plat::TouchEvent&) { return true; });
  return y;
}

void addScreenBackground(plat::Stage& st, plat::Group& view) {
  auto* bg = view.add<plat::Rect>(st.contentWidth(), st.contentHeight());
  bg->setAnchor(0, 0);
  bg->setFillColor(core::toColor(core::Theme::colorPuzzleSceneBG));
}

plat::TableView* addScreenList(plat::Stage& st, plat::Group& view, const std::string& name,
                               std::function<void(plat::RowRenderEvent&)> onRowRender,
                               std::function<void(plat::RowTouchEvent&)> onRowTouch) {
  const double W = st.contentWidth(), H = st.contentHeight();
  plat::TableViewOptions o;
  o.x = W / 2;
  o.y = H / 2;
  // Centred, this leaves 2% free at either side: 20 units each for a width of 1000.
  o.width = 0.96 * W;
  o.height = H;
  o.bounce = true;
  o.onRowRender = std::move(onRowRender);
  o.onRowTouch = std::move(onRowTouch);
  auto* list = view.add<plat::TableView>(st, o);
  list->setName(name);
  return list;
}

}  // namespace scenes
