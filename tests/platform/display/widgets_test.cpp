// Buttons, the toggle and the table view: touch phases, drawing rows in view, scrolling.
#include "platform/display/widgets.hpp"

#include "fixture.hpp"

namespace display_test {
using namespace plat;

using Log = std::vector<std::string>;

struct Widgets : StageFixture {};

TEST_F(Widgets, ButtonReleasesOnlyWhenLiftedOnItAndShowsThePressedLook) {
  ButtonOptions o;
  o.id = "ok";
  o.label = "نعم";
  auto* b = stage.root().add<Button>(stage, o);
  b->setPosition(400, 400);
  Log log;
  b->onPress = [&](Button& btn, const TouchEvent&) { log.push_back("press " + btn.id()); };
  b->onRelease = [&](Button& btn, const TouchEvent&) { log.push_back("release " + btn.id()); };
  auto* shape = static_cast<Rect*>(b->child(0));

  driver.touchBegin(400, 400);
  EXPECT_TRUE(b->pressed());
  EXPECT_DOUBLE_EQ(shape->fillColor().a, o.fillOver.a);
  EXPECT_DOUBLE_EQ(b->labelText()->color().a, 0.8);
  driver.touchMove(700, 400);  // off the button: default look, no release on lifting
  EXPECT_DOUBLE_EQ(shape->fillColor().a, 1);
  driver.touchEnd(700, 400);
  EXPECT_EQ(log, (Log{"press ok"}));

  driver.tapAt(400, 400);
  EXPECT_EQ(log, (Log{"press ok", "press ok", "release ok"}));

  // Disabled: the touch passes to what lies beneath.
  int beneath = 0;
  auto* under = stage.root().add<Rect>(800, 800);
  under->setPosition(400, 400);
  under->addTouchListener([&](const TouchEvent&) { return ++beneath, true; });
  stage.root().insert(b);  // back on top
  b->setEnabled(false);
  driver.tapAt(400, 400);
  EXPECT_EQ(beneath, 2);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(Widgets, ButtonThatRemovesItselfOnRelease) {
  ButtonOptions o;
  o.id = "close";
  auto* b = stage.root().add<Button>(stage, o);
  b->setPosition(400, 400);
  int released = 0;
  b->onRelease = [&](Button& btn, const TouchEvent&) {
    ++released;
    btn.removeSelf();
  };
  driver.tapAt(400, 400);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(stage.root().findByName("close"), nullptr);
}

TEST_F(Widgets, ToggleFlipsOnTap) {
  auto* t = stage.root().add<ToggleButton>(stage, 50, 50, "sound-on.png", "sound-off.png", true);
  t->setPosition(100, 100);
  std::vector<bool> seen;
  t->onToggle = [&](bool s) { seen.push_back(s); };
  driver.tapAt(100, 100);
  driver.tapAt(100, 100);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(t->state());
  EXPECT_TRUE(t->child(0)->isVisible());
  EXPECT_FALSE(t->child(1)->isVisible());
}

struct Table : StageFixture {
  Log log;
  TableView* table = nullptr;
  std::vector<int> drawnOrder;

  // 30 rows of 100 in a view 500 high centred at (400, 400): rows span y 150..650 at rest.
  void build(bool bounce = true) {
    TableViewOptions o;
    o.x = 400;
    o.y = 400;
    o.width = 600;
    o.height = 500;
    o.bounce = bounce;
    o.onRowRender = [this](RowRenderEvent& e) {
      drawnOrder.push_back(e.row.index);
      e.row.view->add<Text>("row " + std::to_string(e.row.index), "Aljazeera", 30);
    };
    o.onRowTouch = [this](RowTouchEvent& e) { log.push_back(e.phase + " " + std::to_string(e.row.index)); };
    table = stage.root().add<TableView>(stage, o);
    for (int i = 0; i < 30; ++i) {
      TableRowOptions r;
      r.rowHeight = 100;
      r.params["n"] = i + 1;
      table->insertRow(r);
    }
  }
  std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  }
};

TEST_F(Table, OneTouchActsAtMostOnceAndADragNeverTaps) {
  build();
  struct Case {
    const char* what;
    std::function<void()> touch;
    Log want;
  };
  // y 210 is inside row 1 (150..250).
  const Case cases[] = {
      {"quick tap", [&] { driver.touchBegin(400, 210); driver.advance(50); driver.touchEnd(400, 210); }, {"tap 1"}},
      {"held, then lifted",
       [&] { driver.touchBegin(400, 210); driver.advance(200); driver.touchEnd(402, 212); },
       {"press 1", "release 1"}},
      {"drag at once", [&] { driver.drag(400, 400, 400, 300, 300); }, {}},
      {"held, then dragged",
       [&] {
         driver.touchBegin(400, 400);
         driver.advance(200);
         driver.touchMove(400, 350);
         driver.touchMove(400, 300);
         driver.touchEnd(400, 300);
       },
       {"press 3", "cancelled 3"}},
      {"held, then cancelled",
       [&] { driver.touchBegin(400, 210); driver.advance(200); driver.touchCancel(400, 210); },
       {"press 1", "cancelled 1"}},
  };
  for (const auto& c : cases) {
    table->scrollToY(0, 0);
    log.clear();
    c.touch();
    driver.advance(1000);  // any bounce or flick ends
    EXPECT_EQ(log, c.want) << c.what;
  }
  // The drags scrolled instead: a drag of 100 up moves the list 100 down (before the bounce back
  // check, which does nothing mid-list).
  table->scrollToY(0, 0);
  driver.touchBegin(400, 500);
  for (int y = 490; y >= 300; y -= 10) driver.touchMove(400, y);
  EXPECT_NEAR(table->scrollY(), 190, 10.01);
  driver.touchEnd(400, 300);
}

TEST_F(Table, RowsAreDrawnAsTheyComeIntoViewAndScrollToARow) {
  build();
  EXPECT_EQ(table->renderedRows(), range(1, 5));
  EXPECT_EQ(drawnOrder, range(1, 5));
  int done = 0;
  table->scrollToIndex(20, 400, [&] { ++done; });
  driver.advance(200);
  EXPECT_TRUE(table->scrolling());
  EXPECT_EQ(done, 0);
  EXPECT_GT(table->scrollY(), 0);
  EXPECT_LT(table->scrollY(), 1900);
  driver.advance(250);
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(table->scrollY(), 1900);
  EXPECT_EQ(table->renderedRows(), range(20, 24));
  // Rows passed on the way were drawn when they came into view, in order.
  EXPECT_TRUE(std::is_sorted(drawnOrder.begin(), drawnOrder.end()));
  EXPECT_GT(drawnOrder.size(), 10u);
  // Row 20's content is where row 20 is on screen: the top of the view.
  EXPECT_NEAR(table->row(20)->background->contentBounds().yMin, 150, 0.01);

  // Past the end it stops at the last screenful; a tap then lands on the row under the finger.
  table->scrollToIndex(30, 0, [&] { ++done; });
  EXPECT_DOUBLE_EQ(table->scrollY(), table->maxScroll());
  EXPECT_EQ(done, 1);  // at once, but its completion comes through the loop
  driver.settle();
  EXPECT_EQ(done, 2);
  driver.tapAt(400, 640);
  EXPECT_EQ(log, (Log{"tap 30"}));

  // Reload draws the rows in view again.
  int before = table->renders();
  table->reloadData();
  EXPECT_EQ(table->renders() - before, 5);
}

TEST_F(Table, DragPastTheEndsBouncesBack) {
  build();
  driver.touchBegin(400, 300);
  for (int y = 310; y <= 500; y += 10) driver.touchMove(400, y);
  EXPECT_LT(table->scrollY(), -50);  // pulled past the top, at half the finger's pace
  EXPECT_GT(table->scrollY(), -200);
  driver.touchEnd(400, 500);
  driver.advance(400);
  EXPECT_DOUBLE_EQ(table->scrollY(), 0);

  table->removeSelf();
  build(false);
  driver.touchBegin(400, 300);
  for (int y = 310; y <= 500; y += 10) driver.touchMove(400, y);
  EXPECT_DOUBLE_EQ(table->scrollY(), 0);
  driver.touchEnd(400, 500);
}

TEST_F(Table, ARowCallbackMayRebuildTheList) {
  build();
  table->removeSelf();
  TableViewOptions o;
  o.height = 500;
  TableView* t = nullptr;
  int taps = 0;
  o.onRowTouch = [&](RowTouchEvent& e) {
    if (e.phase != "tap") return;
    ++taps;
    e.table.deleteAllRows();  // the row of this event goes
    for (int i = 0; i < 3; ++i) e.table.insertRow({});
  };
  t = stage.root().add<TableView>(stage, o);
  for (int i = 0; i < 10; ++i) t->insertRow({});
  driver.tapAt(400, 200);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(t->numRows(), 3);
}

}  // namespace display_test
