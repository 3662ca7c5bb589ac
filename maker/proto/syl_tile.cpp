/*
 * Builds a key from a box and its text, and keeps its starting position in origX and origY for the
 * way back.
 */
#include "maker/proto/syl_tile.hpp"

namespace maker::proto {

SylTile::SylTile(std::string label_, double x, double y, double width, double height)
    : sylText(std::move(label_)), origX(x), origY(y) {
  setName(sylText);
  setPosition(x, y);
  box = add<plat::Rect>(width, height);
  box->setFillColor({0.2, 0.2, 0.2, 1});
  label = add<plat::Text>(sylText, "native.systemFont", 40);
}

}  // namespace maker::proto
