#pragma once
// Pango text layouts shared by text measurement and the renderer, so that what the game measures
// is what a player sees. One table maps the game's font names to installed faces.
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/display/display.hpp"

namespace plat {

struct FontFace {
  const char* family;
  PangoWeight weight;
};

// The face behind a font name of the game; unknown names get the default face.
FontFace fontFace(std::string_view gameFont);

struct TextLayout {
  PangoLayout* layout = nullptr;
  double width = 0, height = 0;      // logical size in content units
  double offsetX = 0, offsetY = 0;   // where the logical box starts within the layout
  TextLayout() = default;
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;
  ~TextLayout();
};

struct TextSpec {
  std::string_view text;
  std::string_view font;
  double size = 0;
  double wrapWidth = 0;
  Align align = Align::Center;
  bool unjoined = false;
};

std::shared_ptr<TextLayout> buildTextLayout(const TextSpec& request);

// A zero-width non-joiner between every two characters, so each letter keeps its isolated form.
std::string unjoinLetters(std::string_view text);

}  // namespace plat
