#pragma once
// Registers every screen and overlay of the game with the context's scene manager.
#include "scenes/app_context.hpp"

namespace scenes {

void registerScreens(AppContext& ctx);

}  // namespace scenes
