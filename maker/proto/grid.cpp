/*
 * Makes grids that print their shape: the constructor leaves the set-up to core::Grid, and
 * newInArea first asks fitCells for the cell size and then adds the grid to parent.
 */
#include "maker/proto/grid.hpp"

#include "core/model/board_layout.hpp"

namespace maker::proto {

Grid::Grid(plat::Console& console, double x, double y, int rows_, int cols_, double cellWidth_, double cellHeight_,
           double rowPad_, double colPad_)
    : core::Grid(x, y, rows_, cols_, cellWidth_, cellHeight_, rowPad_, colPad_) {
  // The names without a trailing underscore are the base's fields, so these lines show what it
  // holds, not the arguments.
  console.print("A grid with", rows, "x", cols);
  console.print("self.cellWidth=", cellWidth, "self.colPad=", colPad);
  console.print("self.cellHeight=", cellHeight, "self.rowPad=", rowPad);
  console.print("grid size", gridWidth, "x", gridHeight);
}

Grid* Grid::newInArea(plat::Console& console, plat::Group& parent, double x, double y, int rows, int cols,
                      double areaWidth, double areaHeight, double cellAspectRatio, double rowPad, double colPad) {
  auto cell = core::layout::fitCells(rows, cols, areaWidth, areaHeight, cellAspectRatio, rowPad, colPad);
  Grid* g = parent.add<Grid>(console, x, y, rows, cols, cell.width, cell.height, rowPad, colPad);
  g->cellAspectRatio = cellAspectRatio;
  return g;
}

}  // namespace maker::proto
