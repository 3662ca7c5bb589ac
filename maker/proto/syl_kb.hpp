#pragma once
// The prototype keyboard: sixteen placeholder keys in a 4 x 4 grid of wells and a holder across
// the top, in plain debug colours. A tap moves a key into the holder and back.
#include "maker/proto/grid.hpp"
#include "maker/proto/syl_tile.hpp"
#include "maker/proto/syls_holder.hpp"

namespace maker::proto {

class SylKB : public plat::Group {
 public:
  static constexpr int kRows = 4, kCols = 4;
  static constexpr double kCellAspect = 0.62;

  // The keyboard of width x height, centred on its own origin.
  SylKB(plat::Stage& stage, plat::Console& console, double width, double height);

  plat::Rect* bg = nullptr;
  plat::Rect* wellArea = nullptr;
  Grid* locationsGrid = nullptr;
  SylsHolder* holder = nullptr;
  std::vector<SylTile*> tiles;  // in well order

 private:
  void onTap(SylTile* key);
  plat::Console& console_;
  plat::Stage& stage_;
};

}  // namespace maker::proto
