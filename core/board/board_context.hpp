#pragma once
// What every board widget is handed: the stage, the console, breadcrumbs, the app's random source
// and the sounds.
#include "comm/base/analytics.hpp"
#include "core/board/sounds.hpp"
#include "core/model/look.hpp"
#include "platform/base/console.hpp"
#include "platform/base/random.hpp"
#include "platform/display/stage.hpp"

namespace core {

struct BoardContext {
  plat::Stage& stage;
  plat::Console& console;
  comm::fabric& fabric;
  plat::Random& random;
  Sounds& sounds;

  plat::Transitions& transitions() const { return stage.transitions(); }
  void crumb(const std::string& text) const { fabric.log(text); }
};

inline plat::Color toColor(const RGBA& c) { return {c.r, c.g, c.b, c.a}; }
// A colour text "#AARRGGBB".
inline plat::Color toColor(std::string_view text) { return toColor(colors::toRGB(text)); }

}  // namespace core
