/*
 * Lays out the wells, the holder and one key per well, and moves a key between its well and the
 * holder on a tap. A key's status, "inkb" or "inholder", decides in onTap which way it goes, so it
 * has to change with each move.
 */
#include "maker/proto/syl_kb.hpp"

namespace maker::proto {

SylKB::SylKB(plat::Stage& stage, plat::Console& console, double width, double height)
    : console_(console), stage_(stage) {
  bg = add<plat::Rect>(width, height);
  bg->setFillColor({0.3, 0, 0, 1});

  // The origin is the centre: at height 100 the holder spans -50 to -30 and the wells -28 to 50,
  // which leaves a gap of 2.
  double holderHeight = 0.2 * height;
  double areaY = (holderHeight + 0.02 * height) / 2;
  double areaW = 0.9 * width, areaH = 0.78 * height;
  wellArea = add<plat::Rect>(areaW, areaH);
  wellArea->setPosition(0, areaY);
  wellArea->setFillColor({0, 0, 0.3, 1});
  double pad = 0.02 * height;
  locationsGrid = Grid::newInArea(console, *this, 0, areaY, kRows, kCols, areaW, areaH, kCellAspect, pad, pad);
  for (int i = 0; i < kRows * kCols; ++i) {
    auto* well = locationsGrid->addNewTile<plat::Rect>(locationsGrid->cellWidth, locationsGrid->cellHeight);
    well->setFillColor({0, 0.35, 0, 1});
  }
  locationsGrid->layoutCells();

  holder = add<SylsHolder>(stage, console, 0, -(height - holderHeight) / 2, width, holderHeight,
                           locationsGrid->cellWidth, locationsGrid->cellHeight);

  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      plat::DisplayObject* well = locationsGrid->getTileAt({r, c});
      // A well's position is relative to its grid, but the key is a child of the keyboard, so the
      // grid's own position is added. The wells must be laid out before this.
      double x = locationsGrid->x() + well->x(), y = locationsGrid->y() + well->y();
      auto* key = add<SylTile>("ملل" + std::to_string(r) + std::to_string(c), x, y, locationsGrid->cellWidth,
                               locationsGrid->cellHeight);
      key->status = "inkb";
      key->addTapListener([this, key](const plat::TouchEvent&) {
        onTap(key);
        return true;
      });
      tiles.push_back(key);
    }
}

void SylKB::onTap(SylTile* key) {
  console_.print("tapped ", key->sylText, key->status);
  if (key->status == "inkb") {
    holder->addTile(key);
    key->status = "inholder";
    return;
  }
  holder->removeTile(key);
  // The holder leaves the key's move running; stop it here, or a key tapped out while still on
  // its way in would glide back into the holder after being sent home.
  stage_.transitions().cancelAll(key);
  key->setPosition(key->origX, key->origY);
  key->status = "inkb";
}

}  // namespace maker::proto
