#pragma once
// A grid of equal cells that places display objects row by row.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/model/board_layout.hpp"
#include "platform/display/display.hpp"

namespace core {

struct Cell {
  int row = 0, col = 0;
  bool operator==(const Cell&) const = default;
};

class Grid : public plat::Group {
 public:
  // An empty grid at (x, y) ("new").
  Grid(double x, double y, int rows, int cols, double cellWidth, double cellHeight, double rowPad = 0,
       double colPad = 0);
  // An empty grid at (x, y) in parent whose cells are the largest of the given aspect ratio that
  // fit the area.
  static Grid* newInArea(plat::Group& parent, double x, double y, int rows, int cols, double areaWidth,
                         double areaHeight, double cellAspectRatio, double rowPad = 0, double colPad = 0);

  const int rows, cols;
  double cellWidth, cellHeight;
  const double rowPad, colPad;
  double gridWidth = 0, gridHeight = 0;
  std::optional<double> cellAspectRatio;

  // Appends the object to the cells and puts it into the group.
  plat::DisplayObject* addTile(std::shared_ptr<plat::DisplayObject> obj);
  template <class T, class... A>
  T* addNewTile(A&&... args) {
    auto obj = std::make_shared<T>(std::forward<A>(args)...);
    T* raw = obj.get();
    addTile(std::move(obj));
    return raw;
  }
  int cellIndex(int row, int col) const { return (row - 1) * cols + col; }
  // The object of the cell, null when there is none.
  plat::DisplayObject* getTileAt(Cell cell) const;
  std::size_t numCells() const { return cells_.size(); }
  double getCellWidth() const { return cellWidth; }
  double getCellHight() const { return cellHeight; }
  // Places and sizes the objects; stops at the first cell without one.
  void layoutCells();
  double left() const { return x() - gridWidth / 2; }
  double top() const { return y() - gridHeight / 2; }
  layout::Pos cellCenterOf(int row, int col) const;

  // Hit testing in the grid's own coordinates; -1 outside.
  int colOfX(double localX) const;
  int rowOfY(double localY) const;
  void setTapListener(std::function<void(int row, int col)> fn);
  // Every touch that reaches the grid's catcher (it covers far beyond the grid); -1, -1 outside.
  void setTouchListener(std::function<void(plat::TouchPhase, int row, int col)> fn);
  void removeListener();

 private:
  std::vector<std::weak_ptr<plat::DisplayObject>> cells_;
  plat::DisplayObject* catcher_ = nullptr;
};

// Cell {row, col} to its index for a number of columns, and back.
int cellToIndex(Cell cell, int cols);
Cell indexToCell(int index, int cols);

}  // namespace core
