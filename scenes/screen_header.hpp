#pragma once
// What the list screens (the menu, the daily table) are drawn on: the themed background, the
// scrolling list, and the bar across the top with the sound toggle at its left, named after the
// screen's prefix P: P + "Header", P + "Sound". The bar's right-hand corner is each screen's own.
#include <functional>
#include <string>

#include "platform/display/widgets.hpp"
#include "scenes/app_context.hpp"

namespace scenes {

// Adds the strip and the toggle to `view`; returns the y of the bar's middle.
double addScreenHeader(AppContext& ctx, plat::Stage& st, plat::Group& view, const std::string& prefix);

// The themed background over the whole content area.
void addScreenBackground(plat::Stage& st, plat::Group& view);

// The screen's scrolling list: centred, 0.96 of the width, the whole height, bouncing at its ends.
plat::TableView* addScreenList(plat::Stage& st, plat::Group& view, const std::string& name,
                               std::function<void(plat::RowRenderEvent&)> onRowRender,
                               std::function<void(plat::RowTouchEvent&)> onRowTouch = {});

}  // namespace scenes
