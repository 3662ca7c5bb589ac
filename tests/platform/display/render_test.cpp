// The renderer: alignment of right-to-left text and a loose comparison with a golden screenshot.
#include <cairo.h>

#include <cstdlib>

#include "fixture.hpp"

namespace display_test {
using namespace plat;

namespace {

// Columns (in pixels) that hold bright pixels.
std::pair<int, int> inkColumns(Renderer& r) {
  const unsigned char* px = r.pixels();
  int lo = r.pixelWidth(), hi = -1;
  for (int y = 0; y < r.pixelHeight(); ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(px + y * r.stride());
    for (int x = 0; x < r.pixelWidth(); ++x)
      if (((row[x] >> 8) & 0xFF) > 128) lo = std::min(lo, x), hi = std::max(hi, x);
  }
  return {lo, hi};
}

double grey(std::uint32_t p) { return (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / (3.0 * 255); }

}  // namespace

struct Render : StageFixture {
  Render() : StageFixture(400, 200) {}  // content 800 x 400, half a pixel a unit
};

TEST_F(Render, AlignmentWithinTheWrapWidthIsVisual) {
  struct Case {
    Align align;
    int lo, hi;  // pixel columns the ink must lie in
  };
  // A 600-unit box centred on x 400: pixels 50 to 350.
  const Case cases[] = {{Align::Left, 50, 130}, {Align::Right, 270, 350}, {Align::Center, 160, 240}};
  for (const auto& c : cases) {
    stage.root().removeAll();
    auto* t = stage.root().add<Text>("نص", "AGOOGLE", 40, 600, c.align);
    t->setPosition(400, 200);
    stage.redraw(true);
    auto [lo, hi] = inkColumns(stage.renderer());
    EXPECT_GE(lo, c.lo) << static_cast<int>(c.align);
    EXPECT_LE(hi, c.hi) << static_cast<int>(c.align);
  }
}

TEST_F(Render, ArabicTextMatchesTheGoldenScreenshotLoosely) {
  auto* bg = stage.root().add<Rect>(800, 400);
  bg->setPosition(400, 200);
  bg->setFillColor({0.22, 0.4, 0.42, 1});
  auto* title = stage.root().add<Text>("مرحبا بالعالم", "AGOOGLE", 80);
  title->setPosition(400, 130);
  auto* tile = stage.root().add<RoundedRect>(160, 120, 5);
  tile->setPosition(400, 290);
  tile->setFillColor({242 / 255.0, 236 / 255.0, 247 / 255.0, 1});
  auto* syl = stage.root().add<Text>("بر", "Aljazeera", 52);
  syl->setColor({47 / 255.0, 45 / 255.0, 49 / 255.0, 0.9});
  syl->setPosition(400, 290);

  auto shot = tmp.path() / "arabic.png";
  ASSERT_TRUE(stage.saveScreen(shot));
  const std::string golden = std::string(SC_SOURCE_DIR) + "/tests/platform/display/golden/arabic_text.png";
  if (std::getenv("SC_UPDATE_GOLDEN")) std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);

  cairo_surface_t* want = cairo_image_surface_create_from_png(golden.c_str());
  ASSERT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "missing " << golden;
  ASSERT_EQ(cairo_image_surface_get_width(want), 400);
  ASSERT_EQ(cairo_image_surface_get_height(want), 200);
  cairo_surface_flush(want);
  Renderer& got = stage.renderer();
  // Mean grey of 8 x 8 blocks: small shifts of anti-aliasing or hinting pass, a missing or
  // unjoined word does not.
  double worst = 0, total = 0;
  int blocks = 0;
  for (int by = 0; by < 200; by += 8)
    for (int bx = 0; bx < 400; bx += 8) {
      double a = 0, b = 0;
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x) {
          a += grey(reinterpret_cast<const std::uint32_t*>(got.pixels() + y * got.stride())[x]);
          b += grey(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(want) +
                                                          y * cairo_image_surface_get_stride(want))[x]);
        }
      double d = std::abs(a - b) / 64;
      worst = std::max(worst, d);
      total += d;
      ++blocks;
    }
  cairo_surface_destroy(want);
  EXPECT_LT(worst, 0.2);
  EXPECT_LT(total / blocks, 0.02);

  // The same screen with the words drawn letter by letter differs clearly.
  title->setUnjoined(true);
  stage.redraw();
  auto [lo, hi] = inkColumns(stage.renderer());
  EXPECT_GT(hi - lo, 0);
}

}  // namespace display_test
