#pragma once
// Layout arithmetic of the board, kept apart from the display objects that use it.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace core::layout {

using Letters = std::vector<std::string>;

struct CellSize {
  double width = 0, height = 0;
};

// Side of n cells of size `cell` with gaps `pad` between them.
double extent(int n, double cell, double pad);

// The largest cells of height / width = aspect that fit rows x cols into the area, gaps included.
// Height decides when the area is flatter than the content; width decides otherwise (equality
// included).
CellSize fitCells(int rows, int cols, double areaWidth, double areaHeight, double aspect, double rowPad,
                  double colPad);

// Centre of cell (row, col), both from 1, relative to the grid's centre.
struct Pos {
  double x = 0, y = 0;
};
Pos cellCenter(int row, int col, int rows, int cols, CellSize cell, double rowPad, double colPad);

// Answer dots: side and gap by the number of dots.
struct DotStyle {
  double dotSize = 0, padding = 0;
  bool operator==(const DotStyle&) const = default;
};
DotStyle dotStyleFor(std::size_t numOfDots);

// Elements of syllables 1..n in order, and their number (" " elements counted).
Letters prefix(const std::vector<Letters>& syllables, std::size_t n);
std::size_t prefixLength(const std::vector<Letters>& syllables, std::size_t n);
std::string join(const Letters& letters);

// The width a revealed prefix of L elements must reach: the dots it covers, gaps between, plus
// one more gap for a single element.
double revealTargetWidth(std::size_t length, DotStyle style);

// Smallest whole size from minSize on whose measured width reaches target, but never above
// maxSize. measure(size) gives the width at that size and is assumed to grow with the size; it
// is called O(log(maxSize - minSize)) times.
int fitTextSize(const std::function<double(int)>& measure, double target, int minSize, int maxSize);

// x of key i (from 1, order of entry) of n keys of width w in the holder, gap between keys;
// the row is centred and runs right to left.
double holderSlotX(std::size_t n, std::size_t i, double keyWidth, double gap = 5);

}  // namespace core::layout
