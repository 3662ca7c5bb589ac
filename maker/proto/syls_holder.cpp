/*
 * Lays keys out in a row on a green band. The tiles vector holds the order of entry; adding or
 * removing a key changes it first, then updateLocations starts a new tween for each key still in
 * it. The holder stores plain pointers and only moves the keys.
 */
#include "maker/proto/syls_holder.hpp"

#include <algorithm>

#include "core/model/board_layout.hpp"

namespace maker::proto {

SylsHolder::SylsHolder(plat::Stage& stage, plat::Console& console, double x, double y, double width, double height,
                       double tileWidth_, double tileHeight_)
    : tileWidth(tileWidth_), tileHeight(tileHeight_), stage_(stage), console_(console) {
  setPosition(x, y);
  bg = add<plat::Rect>(width, height);
  bg->setFillColor({0, 0.3, 0, 1});
}

void SylsHolder::addTile(SylTile* key) {
  tiles.push_back(key);
  console_.print("WH addTile", tiles.size());
  updateLocations();
}

// A key the holder does not have is ignored, so no move is started.
void SylsHolder::removeTile(SylTile* key) {
  auto it = std::find(tiles.begin(), tiles.end(), key);
  if (it == tiles.end()) return;
  tiles.erase(it);
  updateLocations();
}

void SylsHolder::updateLocations() {
  console_.print("updateLocations", tiles.size());
  for (std::size_t i = 1; i <= tiles.size(); ++i) {
    SylTile* key = tiles[i - 1];
    console_.print("move", key->sylText);
    plat::Tween t;
    // Slots are numbered from 1, so slot i belongs to tiles[i - 1].
    t.x = core::layout::holderSlotX(tiles.size(), i, tileWidth, kGap);
    t.y = y();
    t.time = kMoveMs;
    t.easing = plat::Easing::OutQuart;
    stage_.transitions().to(key, t);
  }
}

}  // namespace maker::proto
