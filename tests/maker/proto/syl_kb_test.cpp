// The prototype keyboard and holder: build order and geometry, taps through the driver, the
// holder's console lines and its 360 ms out-quart move.
#include "maker/proto/syl_kb.hpp"

#include <cmath>

#include "fixture.hpp"

namespace proto_test {
namespace {

using maker::proto::SylKB;
using maker::proto::SylsHolder;
using maker::proto::SylTile;
using Lines = std::vector<std::string>;

// Takes a pointer so that a failed cast is reported here and not dereferenced. The ASSERT leaves
// only this helper; the calling test goes on.
void expectColor(const plat::Shape* s, double r, double g, double b) {
  ASSERT_NE(s, nullptr);
  EXPECT_DOUBLE_EQ(s->fillColor().r, r);
  EXPECT_DOUBLE_EQ(s->fillColor().g, g);
  EXPECT_DOUBLE_EQ(s->fillColor().b, b);
}

std::string label(int r, int c) { return "ملل" + std::to_string(r) + std::to_string(c); }

// A keyboard of 800 x 400 centred at (400, 600): holder 80 high at y -160; wells in 720 x 312 at
// y 44 with pads 8, where the height decides: cells 72 high and 72 / 0.62 wide.
struct Keyboard : ProtoFixture {
  static constexpr double kW = 800, kH = 400;
  // Four rows with three pads of 8 leave (312 - 24) / 4 = 72 for a cell. The cells are then about
  // 116.13 wide and four columns need about 488.5 of the 720. Deciding by width would make cells
  // of 174 x 107.88, too high for the area.
  const double cellH = 72, cellW = 72 / 0.62;
  SylKB* kb = nullptr;

  void SetUp() override {
    kb = stage.root().add<SylKB>(stage, console, kW, kH);
    kb->setPosition(400, 600);
    driver.settle();
  }
  // Rows and columns count from 1 and the keys are stored row by row, so (2, 3) is index 6.
  // Nothing checks the range here.
  SylTile* key(int r, int c) const { return kb->tiles[static_cast<std::size_t>((r - 1) * 4 + c - 1)]; }
  // The row of four cells and three pads is centred on x 0: column 1 stands at about -186.19 and
  // each further column 124.13 to the right.
  double homeX(int c) const { return -(4 * cellW + 3 * 8) / 2 + (c - 1) * (cellW + 8) + cellW / 2; }
  // The well area's top is 44 - 156 = -112, and half a cell below it is -76. With a step of 72 + 8
  // the rows stand at -76, 4, 84 and 164.
  double homeY(int r) const { return -76 + 80 * (r - 1); }
  void tap(int r, int c) { ASSERT_TRUE(driver.tap(label(r, c))) << label(r, c); }
  // Keeps the holder's own order, which is the order of entry and runs from right to left on
  // screen.
  std::vector<std::string> holderLabels() const {
    std::vector<std::string> out;
    for (auto* k : kb->holder->tiles) out.push_back(k->sylText);
    return out;
  }
};

TEST_F(Keyboard, BuiltInOrderWithWellsHolderAndSixteenKeys) {
  ASSERT_EQ(kb->numChildren(), 4u + 16u);
  EXPECT_EQ(kb->child(0), kb->bg);
  EXPECT_EQ(kb->child(1), kb->wellArea);
  EXPECT_EQ(kb->child(2), kb->locationsGrid);
  EXPECT_EQ(kb->child(3), kb->holder);

  EXPECT_DOUBLE_EQ(kb->bg->width(), 800);
  EXPECT_DOUBLE_EQ(kb->bg->height(), 400);
  expectColor(kb->bg, 0.3, 0, 0);
  EXPECT_DOUBLE_EQ(kb->wellArea->width(), 720);
  EXPECT_DOUBLE_EQ(kb->wellArea->height(), 312);
  EXPECT_DOUBLE_EQ(kb->wellArea->y(), 44);
  expectColor(kb->wellArea, 0, 0, 0.3);

  const auto& g = *kb->locationsGrid;
  EXPECT_EQ(g.rows, 4);
  EXPECT_EQ(g.cols, 4);
  EXPECT_EQ(g.cellAspectRatio, 0.62);
  EXPECT_DOUBLE_EQ(g.rowPad, 8);
  EXPECT_DOUBLE_EQ(g.colPad, 8);
  EXPECT_DOUBLE_EQ(g.cellHeight, cellH);
  EXPECT_DOUBLE_EQ(g.cellWidth, cellW);
  EXPECT_EQ(g.numCells(), 16u);
  expectColor(dynamic_cast<plat::Rect*>(g.getTileAt({3, 2})), 0, 0.35, 0);
  EXPECT_EQ(console.lines().at(0), "A grid with\t4\tx\t4");

  EXPECT_DOUBLE_EQ(kb->holder->x(), 0);
  EXPECT_DOUBLE_EQ(kb->holder->y(), -160);
  EXPECT_DOUBLE_EQ(kb->holder->bg->width(), 800);
  EXPECT_DOUBLE_EQ(kb->holder->bg->height(), 80);
  expectColor(kb->holder->bg, 0, 0.3, 0);
  EXPECT_DOUBLE_EQ(kb->holder->tileWidth, cellW);
  EXPECT_DOUBLE_EQ(kb->holder->tileHeight, cellH);

  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) {
      SylTile* k = key(r, c);
      SCOPED_TRACE(label(r, c));
      // The keys follow the four parts row by row: (1, 1) is child 4 and (4, 4) is child 19.
      EXPECT_EQ(kb->child(static_cast<std::size_t>(3 + (r - 1) * 4 + c)), k);
      EXPECT_EQ(k->sylText, label(r, c));
      EXPECT_EQ(k->label->text(), label(r, c));
      EXPECT_EQ(k->status, "inkb");
      EXPECT_NEAR(k->x(), homeX(c), 1e-9);
      EXPECT_NEAR(k->y(), homeY(r), 1e-9);
      // The remembered home equals the place given at build; a key leaving the holder is expected
      // back at this point.
      EXPECT_DOUBLE_EQ(k->origX, k->x());
      EXPECT_DOUBLE_EQ(k->origY, k->y());
      EXPECT_NEAR(k->box->width(), cellW, 1e-9);
      EXPECT_DOUBLE_EQ(k->box->height(), cellH);
      expectColor(k->box, 0.2, 0.2, 0.2);
      EXPECT_DOUBLE_EQ(k->label->size(), 40);
    }
}

TEST_F(Keyboard, TapMovesAKeyIntoTheHolderAndBackHome) {
  auto m = mark();
  tap(1, 1);
  // The tapped line shows the status before the change. The status switches within the tap, while
  // the move still has its 360 ms to run.
  EXPECT_EQ(since(m), (Lines{"tapped \tملل11\tinkb", "WH addTile\t1", "updateLocations\t1", "move\tملل11"}));
  EXPECT_EQ(key(1, 1)->status, "inholder");
  driver.advance(400);
  EXPECT_NEAR(key(1, 1)->x(), 0, 1e-9);
  EXPECT_NEAR(key(1, 1)->y(), -160, 1e-9);

  tap(2, 3);
  driver.advance(400);
  // Two keys with a gap of 5 are centred together, so each centre is half a key plus 2.5 from the
  // middle, with the earlier key on the right.
  EXPECT_NEAR(key(1, 1)->x(), cellW / 2 + 2.5, 1e-9);
  EXPECT_NEAR(key(2, 3)->x(), -cellW / 2 - 2.5, 1e-9);

  m = mark();
  tap(1, 1);
  // The leaving key gets no move line; only the keys that stay are laid out again.
  EXPECT_EQ(since(m), (Lines{"tapped \tملل11\tinholder", "updateLocations\t1", "move\tملل23"}));
  EXPECT_EQ(key(1, 1)->status, "inkb");
  // No time has passed since the tap: the way home is a jump, not an animated move.
  EXPECT_DOUBLE_EQ(key(1, 1)->x(), homeX(1));
  EXPECT_DOUBLE_EQ(key(1, 1)->y(), homeY(1));
  EXPECT_EQ(holderLabels(), Lines{"ملل23"});
  driver.advance(400);
  EXPECT_NEAR(key(2, 3)->x(), 0, 1e-9);
}

TEST_F(Keyboard, AnyNumberOfKeysEnterInTapOrder) {
  Lines order;
  // Starting from the bottom row makes the tap order differ from the build order, so a holder
  // sorted by key position would fail.
  for (int r = 4; r >= 1; --r)
    for (int c = 1; c <= 4; ++c) {
      tap(r, c);
      order.push_back(label(r, c));
      driver.advance(400);
    }
  EXPECT_EQ(holderLabels(), order);
  EXPECT_EQ(console.lines().back(), "move\tملل14");
  EXPECT_TRUE(console.contains("WH addTile\t16"));
  for (auto* k : kb->tiles) EXPECT_EQ(k->status, "inholder");
  // First entered stands rightmost.
  EXPECT_NEAR(key(4, 1)->x(), (16 * cellW + 15 * 5) / 2 - cellW / 2, 1e-9);
}

TEST_F(Keyboard, KeyTappedOutWhileMovingInStaysHome) {
  tap(3, 4);
  // At 100 ms the move into the holder is still running. The second tap has to end it, or its
  // remaining steps would pull the key away from home again.
  driver.advance(100);
  tap(3, 4);
  driver.advance(500);
  EXPECT_EQ(key(3, 4)->status, "inkb");
  EXPECT_DOUBLE_EQ(key(3, 4)->x(), homeX(4));
  EXPECT_DOUBLE_EQ(key(3, 4)->y(), homeY(3));
  EXPECT_TRUE(kb->holder->tiles.empty());
}

TEST_F(Keyboard, TapOutsideTheKeysPrintsNothing) {
  auto m = mark();
  driver.tapAt(400, 600 - 160);  // the empty holder band
  // Local point (395, 195) is inside the 800 x 400 background but beyond the well area's half
  // width of 360.
  driver.tapAt(400 + 395, 600 + 195);  // the keyboard's corner, off the wells
  EXPECT_TRUE(since(m).empty());
}

// A holder on its own, with three keys in its parent's group.
struct Holder : ProtoFixture {
  plat::Group* parent = nullptr;
  SylsHolder* holder = nullptr;
  std::vector<SylTile*> keys;

  void SetUp() override {
    parent = stage.root().add<plat::Group>();
    parent->setPosition(400, 700);
    holder = parent->add<SylsHolder>(stage, console, 0, -100, 600, 80, 100, 60);
    // The keys are siblings of the holder, so their targets are in the parent's coordinates: they
    // end at the holder's y of -100, not at 0.
    for (const char* l : {"A", "B", "C"}) keys.push_back(parent->add<SylTile>(l, 100, 200, 100, 60));
  }
};

TEST_F(Holder, LinesAndRightToLeftRow) {
  holder->addTile(keys[0]);
  holder->addTile(keys[1]);
  auto m = mark();
  // No time passes between the three calls, so key A is sent to 0, then 52.5, then 105, and only
  // the last target may count.
  holder->addTile(keys[2]);
  EXPECT_EQ(since(m), (Lines{"WH addTile\t3", "updateLocations\t3", "move\tA", "move\tB", "move\tC"}));
  driver.advance(400);
  // Three keys and two gaps are 310 wide: the first centre is 155 - 50 = 105, and each next one is
  // 105 further left.
  EXPECT_NEAR(keys[0]->x(), 105, 1e-9);
  EXPECT_NEAR(keys[1]->x(), 0, 1e-9);
  EXPECT_NEAR(keys[2]->x(), -105, 1e-9);
  for (auto* k : keys) EXPECT_NEAR(k->y(), -100, 1e-9);

  m = mark();
  holder->removeTile(keys[1]);
  EXPECT_EQ(since(m), (Lines{"updateLocations\t2", "move\tA", "move\tC"}));
  EXPECT_EQ(holder->tiles, (std::vector<SylTile*>{keys[0], keys[2]}));
  driver.advance(400);
  EXPECT_NEAR(keys[0]->x(), 52.5, 1e-9);
  EXPECT_NEAR(keys[2]->x(), -52.5, 1e-9);

  m = mark();
  holder->removeTile(keys[1]);  // not in the holder
  // Removing a key that is not held returns before the layout, so not even the updateLocations
  // line appears.
  EXPECT_TRUE(since(m).empty());
}

TEST_F(Holder, MoveTakes360MsWithOutQuart) {
  holder->addTile(keys[0]);
  driver.advance(180);
  // Half of the time gives 1 - 0.5^4 = 0.9375 of the way, which puts the key at (6.25, -81.25).
  double p = 1 - std::pow(1 - 0.5, 4);
  EXPECT_NEAR(keys[0]->x(), 100 + (0 - 100) * p, 1e-6);
  EXPECT_NEAR(keys[0]->y(), 200 + (-100 - 200) * p, 1e-6);
  driver.advance(150);
  // With 30 of 360 ms left, (1/12)^4 of the 300 units remain, about 0.0145: small, but far above
  // the tolerance.
  EXPECT_GT(std::abs(keys[0]->y() + 100), 1e-6);  // still on its way at 330 ms
  driver.advance(30);
  EXPECT_NEAR(keys[0]->x(), 0, 1e-9);
  EXPECT_NEAR(keys[0]->y(), -100, 1e-9);
}

}  // namespace
}  // namespace proto_test
