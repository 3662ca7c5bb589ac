#pragma once
// The game's layout grid, announcing its shape on the console when it is made.
#include "core/board/grid.hpp"
#include "platform/base/console.hpp"

namespace maker::proto {

class Grid : public core::Grid {
 public:
  // "new": an empty grid at (x, y); prints its rows and columns, cell size, pads and size.
  Grid(plat::Console& console, double x, double y, int rows, int cols, double cellWidth, double cellHeight,
       double rowPad = 0, double colPad = 0);
  // An empty grid in parent with the largest cells of the aspect ratio that fit the area; made
  // through "new", so it prints the same lines.
  static Grid* newInArea(plat::Console& console, plat::Group& parent, double x, double y, int rows, int cols,
                         double areaWidth, double areaHeight, double cellAspectRatio, double rowPad = 0,
                         double colPad = 0);
};

}  // namespace maker::proto
