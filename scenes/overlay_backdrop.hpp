#pragma once
// The dimmed backdrop under the dialog and the share overlays: the whole content area in 40 %
// black, transparent until it fades in, and taking touches from the start so the screen below
// never gets one.
#include <cstdint>
#include <string>

#include "platform/display/scenes.hpp"
#include "platform/display/widgets.hpp"

namespace scenes {

plat::Rect* addOverlayBackdrop(plat::Group& view, double width, double height, const std::string& name);
// As the overlay comes in: every touch and tap on the backdrop is taken, and it fades in after
// `delayMs`.
void fadeInOverlayBackdrop(plat::Stage& st, plat::Rect& backdrop, std::int64_t delayMs, std::int64_t fadeMs);

}  // namespace scenes
