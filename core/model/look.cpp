/*
 * Converts colour texts to components and scales pictures to a box, without keeping any state.
 */
#include "core/model/look.hpp"

#include <stdexcept>

#include "banks/string_utils.hpp"
#include "platform/base/codec.hpp"

namespace core {

namespace colors {
RGBA toRGB(std::string_view text) {
  static const char* const kMessage = "The hex value must be passed in the form of #XXXXXX";
  if (text.size() != 9) throw std::invalid_argument(kMessage);
  std::string digits;
  for (char c : text)
    if (c != '#') digits += c;
  // Nine characters that leave eight digits mean exactly one "#", wherever it stands.
  if (digits.size() != 8) throw std::invalid_argument(kMessage);
  double v[4];
  for (int i = 0; i < 4; ++i) {
    int hi = plat::hexDigitValue(digits[static_cast<std::size_t>(2 * i)]);
    int lo = plat::hexDigitValue(digits[static_cast<std::size_t>(2 * i + 1)]);
    if (hi < 0 || lo < 0) throw std::invalid_argument(kMessage);
    v[i] = (hi * 16 + lo) / 255.0;
  }
  // Alpha comes first in the text but last in RGBA: "#80FF0000" gives red 1, green and blue 0,
  // alpha 128/255.
  return RGBA{v[1], v[2], v[3], v[0]};
}
}  // namespace colors

namespace imageUtil {
Size scaleFit(double imageWidth, double imageHeight, double boxWidth, double boxHeight) {
  // A 200 x 100 picture in a 100 x 100 box is limited by width and becomes 100 x 50.
  double scale = boxHeight / boxWidth < imageHeight / imageWidth ? boxHeight / imageHeight : boxWidth / imageWidth;
  return {imageWidth * scale, imageHeight * scale};
}

Size scaleFill(double imageWidth, double imageHeight, double boxWidth, double boxHeight) {
  // The branches are swapped against scaleFit: the same picture stays 200 x 100 and overhangs the
  // box sideways.
  double scale = boxHeight / boxWidth < imageHeight / imageWidth ? boxWidth / imageWidth : boxHeight / imageHeight;
  return {imageWidth * scale, imageHeight * scale};
}
}  // namespace imageUtil

namespace stringUtils {
std::string trim(std::string_view text) { return banks::trim(text); }
}  // namespace stringUtils

}  // namespace core
