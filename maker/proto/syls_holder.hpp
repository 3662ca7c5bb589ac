#pragma once
// A plain word holder: a green band whose keys line up right to left in order of entry. The keys
// stay in the keyboard's group; the holder moves them there.
#include <vector>

#include "maker/proto/syl_tile.hpp"
#include "platform/base/console.hpp"
#include "platform/display/stage.hpp"

namespace maker::proto {

class SylsHolder : public plat::Group {
 public:
  // A band of width x height at (x, y) of its parent, for keys of tileWidth x tileHeight.
  SylsHolder(plat::Stage& stage, plat::Console& console, double x, double y, double width, double height,
             double tileWidth, double tileHeight);

  plat::Rect* bg = nullptr;
  std::vector<SylTile*> tiles;  // in order of entry
  const double tileWidth, tileHeight;
  static constexpr double kGap = 5;
  static constexpr std::int64_t kMoveMs = 360;

  void addTile(SylTile* key);
  // Takes the key out (its running move is left alone) and closes the row up.
  void removeTile(SylTile* key);
  void updateLocations();

 private:
  plat::Stage& stage_;
  plat::Console& console_;
};

}  // namespace maker::proto
