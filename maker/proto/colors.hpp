#pragma once
// The tool's colour table is the game's (less the one background entry the game keeps for itself).
#include "core/model/look.hpp"

namespace maker::proto::colors {

using core::colors::toRGB;

}  // namespace maker::proto::colors
