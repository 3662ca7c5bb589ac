#pragma once
// A placeholder key: a grey box with a label, remembering where it was made.
#include <string>

#include "platform/display/display.hpp"

namespace maker::proto {

class SylTile : public plat::Group {
 public:
  // A key at (x, y) of width x height; home (x, y). The group carries the label as its name.
  SylTile(std::string label, double x, double y, double width, double height);

  const std::string sylText;
  const double origX, origY;
  std::string status;
  plat::Rect* box = nullptr;
  plat::Text* label = nullptr;
};

}  // namespace maker::proto
