/*
 * Checks the stage's object tree, its coordinates, the image cache, saved pictures and sounds.
 * Groups own their children, and the raw pointers that the tests hold are valid only while that
 * lasts. The fixture's screen has half a pixel per content unit, so sizes in saved files are half
 * of those set on the objects. Saved pictures are read back through cairo.
 */
#include <cairo.h>

#include <fstream>

#include "fixture.hpp"

namespace display_test {
using namespace plat;

struct DisplayList : StageFixture {};

TEST_F(DisplayList, ContentAreaFollowsTheScreenShape) {
  EXPECT_DOUBLE_EQ(stage.contentWidth(), 800);
  EXPECT_DOUBLE_EQ(stage.contentHeight(), 1600);
  // The content width stays 800 and the height follows the shape: 800 * 1920 / 1080 = 1422.22.
  Stage phone(loop, files, sound, bus, 1080, 1920);
  EXPECT_NEAR(phone.contentHeight(), 1422.22, 0.01);
  EXPECT_EQ(phone.pixelWidth(), 1080);
  EXPECT_EQ(phone.pixelHeight(), 1920);
}

TEST_F(DisplayList, InsertOrderRemoveAndMove) {
  auto& root = stage.root();
  auto* a = root.add<Rect>(1, 1);
  auto* b = root.add<Rect>(1, 1);
  auto* g = root.add<Group>();
  EXPECT_EQ(root.child(0), a);
  EXPECT_EQ(root.child(2), g);
  g->insert(a);  // moves, stays alive and not removed
  EXPECT_EQ(a->parent(), g);
  EXPECT_FALSE(a->removed());
  EXPECT_EQ(root.numChildren(), 2u);
  root.insert(0, b->shared_from_this());
  EXPECT_EQ(root.child(0), b);
  // Accepting this would make the group its own parent, and walks up or down the tree would not
  // end.
  g->insert(g->shared_from_this());  // a group never goes into itself
  root.child(1)->setName("g");
  a->setName("a");
  EXPECT_EQ(root.findByName("a"), a);
  auto held = g->shared_from_this();  // a raw handle dies with the removal unless held
  EXPECT_TRUE(root.remove(g));
  // Removing a group marks what is inside it as removed, although a still belongs to g.
  EXPECT_TRUE(a->removed());
  EXPECT_EQ(root.findByName("a"), nullptr);
  // The group is no longer a child of root, so a second removal reports false.
  EXPECT_FALSE(root.remove(g));
}

TEST_F(DisplayList, ContentBoundsAndCoordinateConversion) {
  auto* g = stage.root().add<Group>();
  g->setPosition(400, 300);
  // From here a local x lies at 400 + 2x and a local y at 300 + 2y.
  g->setScale(2, 2);
  auto* a = g->add<Rect>(20, 10);
  // Objects are centred on their position by default, so this one spans -60 to -40 and sets the
  // left edge.
  a->setPosition(-50, 0);
  auto* hidden = g->add<Rect>(20, 10);
  // Spans 40 to 60 across and 15 to 25 down, so it sets the right and bottom edges even while
  // invisible.
  hidden->setPosition(50, 20);
  hidden->setAlpha(0);  // counts in the bounds
  auto* corner = g->add<Rect>(10, 10);
  corner->setAnchor(0, 0);  // top-left at its position
  corner->setPosition(0, -40);
  Bounds b = g->contentBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 400 + 2 * (-60));
  EXPECT_DOUBLE_EQ(b.xMax, 400 + 2 * 60);
  EXPECT_DOUBLE_EQ(b.yMin, 300 + 2 * (-40));
  EXPECT_DOUBLE_EQ(b.yMax, 300 + 2 * 25);
  // 120 local units from -60 to 60, doubled by the scale.
  EXPECT_DOUBLE_EQ(g->width(), 240);
  Point p = g->localToContent(10, -5);
  EXPECT_DOUBLE_EQ(p.x, 420);
  EXPECT_DOUBLE_EQ(p.y, 290);
  // With rotation added, the way there and back must cancel out, whatever the values in between.
  g->setRotation(30);
  Point back = g->contentToLocal(g->localToContent(7, 9).x, g->localToContent(7, 9).y);
  EXPECT_NEAR(back.x, 7, 1e-9);
  EXPECT_NEAR(back.y, 9, 1e-9);
}

TEST_F(DisplayList, ImagesAreReadAgainWhenTheFileChanges) {
  // Writes under another name and renames, so the image never exists half written under its real
  // name.
  auto writePng = [&](const std::string& name, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto tmp = files.documentsDir() / (name + ".tmp");
    cairo_surface_write_to_png(s, tmp.c_str());
    cairo_surface_destroy(s);
    std::filesystem::rename(tmp, files.documentsDir() / name);
  };
  writePng("Q.png", 4, 3);
  auto* img = stage.newImage(stage.root(), "Q.png", 40, 30, BaseDir::Documents);
  ASSERT_TRUE(img->loaded());
  EXPECT_EQ(img->bitmap()->width, 4);
  // The same bitmap comes back and the decode count stays at 1.
  EXPECT_EQ(stage.images().load("Q.png", BaseDir::Documents), img->bitmap());  // cached
  EXPECT_EQ(stage.images().decodes(), 1);
  // The new size tells the fresh picture from the cached one.
  writePng("Q.png", 8, 6);
  auto again = stage.images().load("Q.png", BaseDir::Documents);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->width, 8);
  EXPECT_EQ(stage.images().decodes(), 2);

  EXPECT_FALSE(stage.images().load("missing.png", BaseDir::Documents));
  EXPECT_FALSE(stage.images().load("../etc/passwd", BaseDir::Resources));
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // image is loaded.
  std::ofstream(files.documentsDir() / "bad.png") << "not a png";
  auto* bad = stage.newImage(stage.root(), "bad.png", 10, 10, BaseDir::Documents);
  EXPECT_FALSE(bad->loaded());
  EXPECT_TRUE(stage.redraw());  // an empty image draws nothing and does not fail
}

TEST_F(DisplayList, SavesScreenAndOneObjectAtFullResolution) {
  auto* g = stage.root().add<Group>();
  g->setPosition(200, 200);
  auto* r = g->add<Rect>(100, 50);
  r->setFillColor({1, 0, 0, 1});
  auto shot = tmp.path() / "screen.png";
  auto part = tmp.path() / "part.png";
  ASSERT_TRUE(stage.saveScreen(shot));
  ASSERT_TRUE(stage.saveObject(*g, part));
  auto size = [](const std::filesystem::path& p) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    std::pair<int, int> out{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    // The middle pixel of a saved object is the rectangle's red.
    cairo_surface_flush(s);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    // The stride is in bytes and a pixel has four, hence the division. For 50 x 25 this reads row
    // 12, column 25.
    std::uint32_t mid = data[(out.second / 2) * cairo_image_surface_get_stride(s) / 4 + out.first / 2];
    cairo_surface_destroy(s);
    return std::make_pair(out, mid);
  };
  EXPECT_EQ(size(shot).first, std::make_pair(400, 800));
  auto [dim, mid] = size(part);
  EXPECT_EQ(dim, std::make_pair(50, 25));  // 100 x 50 units at 0.5 pixels a unit
  // Alpha and red full, green and blue zero.
  EXPECT_EQ(mid, 0xFFFF0000u);
  // A missing directory is not created; saving reports false.
  EXPECT_FALSE(stage.saveScreen(tmp.path() / "no-such-dir" / "x.png"));
}

TEST_F(DisplayList, SoundsAreRecordedWithTheirTime) {
  auto tap = stage.loadSound("sounds/click.mp3");
  ASSERT_NE(tap, 0u);
  // 0 stands for no sound, here because the path leaves the resources.
  EXPECT_EQ(stage.loadSound("../x.mp3"), 0u);
  // Moves the clock so that the recorded time differs from the start.
  driver.advance(250);
  stage.sound().play(tap);
  stage.sound().setAmbient(true);
  ASSERT_EQ(sound.plays().size(), 1u);
  EXPECT_EQ(sound.plays()[0].name, "sounds/click.mp3");
  EXPECT_EQ(sound.plays()[0].timeMs, 250);
  EXPECT_TRUE(sound.ambient());
}

}  // namespace display_test
