#pragma once
// Shared look of the board and the screens: the palette, colour texts, picture fitting and label
// trimming. No display objects here; the board builds them from these values.
#include <string>
#include <string_view>

namespace core {

// Red, green, blue and alpha, each 0..1.
struct RGBA {
  double r = 1, g = 1, b = 1, a = 1;
  bool operator==(const RGBA&) const = default;
};

namespace Theme {
inline constexpr RGBA colorPuzzleSceneBG{0.22, 0.4, 0.42, 1};
inline constexpr RGBA colorClueTile1{1, 1, 1, 0.15};
inline constexpr RGBA colorClueTile2{1, 1, 1, 0.1};
inline constexpr RGBA colorHolder{1, 1, 1, 0.05};
}  // namespace Theme

namespace colors {
// "#AARRGGBB" (the "#" characters are dropped first) -> (RR, GG, BB, AA) / 255. Any other length,
// or a character that is not a hexadecimal digit, is a programming error: std::invalid_argument
// with "The hex value must be passed in the form of #XXXXXX".
RGBA toRGB(std::string_view text);
}  // namespace colors

namespace imageUtil {
struct Size {
  double width = 0, height = 0;
};
// A picture of imageWidth x imageHeight scaled uniformly to lie inside the box.
Size scaleFit(double imageWidth, double imageHeight, double boxWidth, double boxHeight);
// The same picture scaled uniformly to cover the box.
Size scaleFill(double imageWidth, double imageHeight, double boxWidth, double boxHeight);
}  // namespace imageUtil

namespace stringUtils {
// Without leading and trailing spaces, tabs and line breaks.
std::string trim(std::string_view text);
}  // namespace stringUtils

}  // namespace core

#include "banks/string_utils.hpp"

namespace core::stringUtils {
// The tool's letter splitting, shared with the bank.
using banks::charAt;
using banks::strToArr;
}  // namespace core::stringUtils
