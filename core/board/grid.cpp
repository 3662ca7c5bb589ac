/*
 * Lays out display objects in equal cells, row by row, and turns touch positions back into rows
 * and columns. Objects take cells in the order in which addTile receives them, and layoutCells
 * must run afterwards to place and size them. The grid is centred on its own origin, so cell edges
 * are counted from minus half its width and height. Touches are caught by one transparent
 * rectangle, which belongs to the group but not to the cells.
 */
#include "core/board/grid.hpp"

namespace core {

Grid::Grid(double x, double y, int rows_, int cols_, double cellWidth_, double cellHeight_, double rowPad_,
           double colPad_)
    : rows(rows_), cols(cols_), cellWidth(cellWidth_), cellHeight(cellHeight_), rowPad(rowPad_), colPad(colPad_) {
  setPosition(x, y);
  gridWidth = layout::extent(cols, cellWidth, colPad);
  gridHeight = layout::extent(rows, cellHeight, rowPad);
}

Grid* Grid::newInArea(plat::Group& parent, double x, double y, int rows, int cols, double areaWidth,
                      double areaHeight, double cellAspectRatio, double rowPad, double colPad) {
  auto cell = layout::fitCells(rows, cols, areaWidth, areaHeight, cellAspectRatio, rowPad, colPad);
  Grid* g = parent.add<Grid>(x, y, rows, cols, cell.width, cell.height, rowPad, colPad);
  g->cellAspectRatio = cellAspectRatio;
  return g;
}

plat::DisplayObject* Grid::addTile(std::shared_ptr<plat::DisplayObject> obj) {
  plat::DisplayObject* raw = obj.get();
  // Must come before the move, which empties obj. The cells hold weak references, so they do not
  // keep an object alive.
  cells_.push_back(obj);
  insert(std::move(obj));
  return raw;
}

plat::DisplayObject* Grid::getTileAt(Cell cell) const {
  if (cell.row < 1 || cell.col < 1 || cell.col > cols || cell.row > rows) return nullptr;
  auto i = static_cast<std::size_t>(cellIndex(cell.row, cell.col) - 1);
  if (i >= cells_.size()) return nullptr;
  auto obj = cells_[i].lock();
  // A removed object leaves its cell empty, and the objects after it keep their indices.
  return obj && !obj->removed() ? obj.get() : nullptr;
}

layout::Pos Grid::cellCenterOf(int row, int col) const {
  return layout::cellCenter(row, col, rows, cols, {cellWidth, cellHeight}, rowPad, colPad);
}

void Grid::layoutCells() {
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      plat::DisplayObject* obj = getTileAt({r, c});
      // Ends the whole layout, not just the row, so objects behind a gap keep their old place and
      // size.
      if (!obj) return;
      auto p = cellCenterOf(r, c);
      obj->setPosition(p.x, p.y);
      obj->setWidth(cellWidth);
      obj->setHeight(cellHeight);
    }
}

int Grid::colOfX(double localX) const {
  double from = -gridWidth / 2;
  for (int c = 1; c <= cols; ++c) {
    double l = from + (c - 1) * (cellWidth + colPad);
    // With gridWidth 34, cells of 10 and colPad 2, column 2 runs from -5 to 5; x = 6 falls in the
    // gap and gives -1. Without padding, a shared edge counts for the lower column.
    if (localX >= l && localX <= l + cellWidth) return c;
  }
  return -1;
}

int Grid::rowOfY(double localY) const {
  double from = -gridHeight / 2;
  for (int r = 1; r <= rows; ++r) {
    double t = from + (r - 1) * (cellHeight + rowPad);
    if (localY >= t && localY <= t + cellHeight) return r;
  }
  return -1;
}

void Grid::setTapListener(std::function<void(int, int)> fn) {
  // There is a single catcher, so setting a tap listener also ends a touch listener, and the other
  // way round.
  removeListener();
  auto rect = std::make_shared<plat::Rect>(gridWidth, gridHeight);
  rect->setAlpha(0);
  rect->setHitTestable(true);
  catcher_ = rect.get();
  insert(0, rect);
  catcher_->addTapListener([this, fn](const plat::TouchEvent& e) {
    auto p = contentToLocal(e.x, e.y);
    int row = rowOfY(p.y), col = colOfX(p.x);
    // Taps in the padding between cells are dropped.
    if (row > 0 && col > 0) fn(row, col);
    return false;
  });
}

void Grid::setTouchListener(std::function<void(plat::TouchPhase, int, int)> fn) {
  removeListener();
  auto rect = std::make_shared<plat::Rect>(100000, 100000);
  rect->setAlpha(0);
  rect->setHitTestable(true);
  catcher_ = rect.get();
  insert(0, rect);
  catcher_->addTouchListener([this, fn](const plat::TouchEvent& e) {
    auto p = contentToLocal(e.x, e.y);
    int row = rowOfY(p.y), col = colOfX(p.x);
    // If one of the two is outside, both become -1, so fn never gets a half-valid cell.
    if (row < 0 || col < 0) row = col = -1;
    fn(e.phase, row, col);
    return false;
  });
}

void Grid::removeListener() {
  if (catcher_) remove(catcher_);
  catcher_ = nullptr;
}

int cellToIndex(Cell cell, int cols) { return (cell.row - 1) * cols + cell.col; }
// Taking 1 off before dividing keeps the last column in its row: with 4 columns, index 4 is {1, 4}
// and index 7 is {2, 3}. cols must not be 0.
Cell indexToCell(int index, int cols) { return {(index - 1) / cols + 1, (index - 1) % cols + 1}; }

}  // namespace core
