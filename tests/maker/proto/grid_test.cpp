// The prototype grid: the four lines "new" prints, also for a grid fitted into an area.
#include "maker/proto/grid.hpp"

#include "fixture.hpp"

namespace proto_test {
namespace {

using Lines = std::vector<std::string>;
using Grids = ProtoFixture;

TEST_F(Grids, NewPrintsShapeCellsPadsAndSize) {
  maker::proto::Grid g(console, 10, 20, 2, 3, 50, 30, 4, 6);
  EXPECT_EQ(console.lines(), (Lines{"A grid with\t2\tx\t3", "self.cellWidth=\t50\tself.colPad=\t6",
                                    "self.cellHeight=\t30\tself.rowPad=\t4", "grid size\t162\tx\t64"}));
  EXPECT_DOUBLE_EQ(g.x(), 10);
  EXPECT_DOUBLE_EQ(g.y(), 20);
}

TEST_F(Grids, PadsLeftOutAreZero) {
  maker::proto::Grid g(console, 0, 0, 1, 4, 25.5, 10);
  EXPECT_EQ(console.lines(), (Lines{"A grid with\t1\tx\t4", "self.cellWidth=\t25.5\tself.colPad=\t0",
                                    "self.cellHeight=\t10\tself.rowPad=\t0", "grid size\t102\tx\t10"}));
}

TEST_F(Grids, NewInAreaPrintsTheFittedCells) {
  // 400 x 300 for 2 x 2 cells of aspect 0.5 with pads 10: the width decides (195 wide, 97.5 high).
  auto* g = maker::proto::Grid::newInArea(console, stage.root(), 5, 6, 2, 2, 400, 300, 0.5, 10, 10);
  EXPECT_EQ(console.lines(), (Lines{"A grid with\t2\tx\t2", "self.cellWidth=\t195\tself.colPad=\t10",
                                    "self.cellHeight=\t97.5\tself.rowPad=\t10", "grid size\t400\tx\t205"}));
  EXPECT_EQ(g->parent(), &stage.root());
  EXPECT_EQ(g->cellAspectRatio, 0.5);
  EXPECT_DOUBLE_EQ(g->x(), 5);
  EXPECT_DOUBLE_EQ(g->y(), 6);
}

}  // namespace
}  // namespace proto_test
