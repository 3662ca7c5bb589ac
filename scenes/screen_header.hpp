#pragma once
// The bar across the top of the menu and the daily table: the header strip and the sound toggle
// at its left, named after the screen's prefix P: P + "Header", P + "Sound". The right-hand corner
// is each screen's own.
#include <string>

#include "platform/display/widgets.hpp"
#include "scenes/app_context.hpp"

namespace scenes {

// Adds the strip and the toggle to `view`; returns the y of the bar's middle.
double addScreenHeader(AppContext& ctx, plat::Stage& st, plat::Group& view, const std::string& prefix);

}  // namespace scenes
