/*
 * Computes sizes and positions for the grid, the answer dots, the revealed text and the holder's
 * keys. No state is kept between calls: the cell size from fitCells is what cellCenter takes, and
 * the style from dotStyleFor is what revealTargetWidth takes.
 */
#include "core/model/board_layout.hpp"

namespace core::layout {

double extent(int n, double cell, double pad) { return n * cell + (n - 1) * pad; }

CellSize fitCells(int rows, int cols, double areaWidth, double areaHeight, double aspect, double rowPad,
                  double colPad) {
  double v = rowPad * (rows - 1);
  double g = colPad * (cols - 1);
  double contentRatio = aspect * rows / cols;
  // The gaps come off first, so the ratios compare the room for cells alone. For 2 rows and 4
  // columns with aspect 1 and no gaps, contentRatio is 0.5; an area 100 wide and 40 high gives
  // 0.4, so height decides and cells are 20 x 20.
  double areaRatio = (areaHeight - v) / (areaWidth - g);
  CellSize c;
  if (areaRatio < contentRatio) {
    c.height = (areaHeight - v) / rows;
    c.width = c.height / aspect;
  } else {
    c.width = (areaWidth - g) / cols;
    c.height = c.width * aspect;
  }
  return c;
}

Pos cellCenter(int row, int col, int rows, int cols, CellSize cell, double rowPad, double colPad) {
  double gw = extent(cols, cell.width, colPad);
  double gh = extent(rows, cell.height, rowPad);
  return {-gw / 2 + (col - 1) * (cell.width + colPad) + cell.width / 2,
          -gh / 2 + (row - 1) * (cell.height + rowPad) + cell.height / 2};
}

DotStyle dotStyleFor(std::size_t numOfDots) {
  if (numOfDots <= 7) return {23, 6};
  if (numOfDots <= 10) return {21, 5};
  return {20, 4};
}

Letters prefix(const std::vector<Letters>& syllables, std::size_t n) {
  Letters out;
  for (std::size_t s = 0; s < n && s < syllables.size(); ++s)
    out.insert(out.end(), syllables[s].begin(), syllables[s].end());
  return out;
}

std::size_t prefixLength(const std::vector<Letters>& syllables, std::size_t n) {
  std::size_t len = 0;
  for (std::size_t s = 0; s < n && s < syllables.size(); ++s) len += syllables[s].size();
  return len;
}

std::string join(const Letters& letters) {
  std::string out;
  for (const auto& l : letters) out += l;
  return out;
}

double revealTargetWidth(std::size_t length, DotStyle style) {
  // Without this case the formula would give a negative width, minus one gap.
  if (length == 0) return 0;
  double l = static_cast<double>(length);
  double w = style.dotSize * l + style.padding * (l - 1);
  return length == 1 ? w + style.padding : w;
}

int fitTextSize(const std::function<double(int)>& measure, double target, int minSize, int maxSize) {
  if (maxSize <= minSize || measure(minSize) >= target) return minSize;
  if (measure(maxSize) < target) return maxSize;
  // measure(lo) < target <= measure(hi)
  int lo = minSize, hi = maxSize;
  while (hi - lo > 1) {
    int mid = lo + (hi - lo) / 2;
    (measure(mid) < target ? lo : hi) = mid;
  }
  // The two sizes are now neighbours and hi is the one that reaches the target. With sizes 10 to
  // 20 and the target first reached at 13, the probes are 15, 12 and 13.
  return hi;
}

double holderSlotX(std::size_t n, std::size_t i, double keyWidth, double gap) {
  double nn = static_cast<double>(n);
  double ii = static_cast<double>(i);
  // Two keys of width 50 with gap 5 stand at 27.5 and -27.5, the first on the right.
  return (nn * keyWidth + (nn - 1) * gap) / 2 - keyWidth / 2 - (ii - 1) * (keyWidth + gap);
}

}  // namespace core::layout
