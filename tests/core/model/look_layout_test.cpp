/*
 * Checks pure helpers by fixed numbers: colour parsing, image scaling, trimming and the geometry
 * of the board. Each test calls the functions directly and shares no state with the others, so
 * their order does not matter. Exact comparison is used where the expected value is written out in
 * full, and a tolerance where it was rounded.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/model/board_layout.hpp"
#include "core/model/look.hpp"

using namespace core;

TEST(Colors, ToRGBReadsAlphaFirstAndRefusesOtherLengths) {
  auto c = colors::toRGB("#FF557c80");
  EXPECT_DOUBLE_EQ(c.r, 85 / 255.0);
  EXPECT_DOUBLE_EQ(c.g, 124 / 255.0);
  EXPECT_DOUBLE_EQ(c.b, 128 / 255.0);
  EXPECT_DOUBLE_EQ(c.a, 1);
  EXPECT_DOUBLE_EQ(colors::toRGB("#55557c80").a, 85 / 255.0);
  EXPECT_DOUBLE_EQ(colors::toRGB("#FF4b7479").r, 0x4b / 255.0);
  // The first three are too short or too long. The last two have the right nine characters and
  // fail only because a digit is not hexadecimal.
  for (const char* bad : {"#557c80", "#FF557c8", "#FF557c80a", "#FF55zz80", "##557c80a"}) {
    try {
      colors::toRGB(bad);
      // Reached only when nothing was thrown; without it a value wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "The hex value must be passed in the form of #XXXXXX") << bad;
    }
  }
}

TEST(ImageUtil, FitAndFillKeepTheProportions) {
  // Fit takes the smaller factor, 100/200 = 0.5, and fill the larger, 100/141 = 0.709, so 200
  // grows to about 141.8 in the second case.
  auto fit = imageUtil::scaleFit(141, 200, 100, 100);
  EXPECT_DOUBLE_EQ(fit.width, 70.5);
  EXPECT_DOUBLE_EQ(fit.height, 100);
  auto fill = imageUtil::scaleFill(141, 200, 100, 100);
  EXPECT_DOUBLE_EQ(fill.width, 100);
  EXPECT_NEAR(fill.height, 141.8, 0.05);
  auto wide = imageUtil::scaleFit(200, 100, 100, 100);  // flatter than the box: width decides
  EXPECT_DOUBLE_EQ(wide.width, 100);
  EXPECT_DOUBLE_EQ(wide.height, 50);
}

TEST(StringUtils, TrimDropsWhiteSpaceAtBothEnds) {
  EXPECT_EQ(stringUtils::trim("تف "), "تف");
  EXPECT_EQ(stringUtils::trim(" \t\nجو\r\n"), "جو");
  EXPECT_EQ(stringUtils::trim("   "), "");
  EXPECT_EQ(stringUtils::trim("a b"), "a b");
}

TEST(Layout, FitCellsByHeightWidthAndAtEquality) {
  // The keyboard of a 16:9 screen: H = 540.4, area 0.9 W x 0.78 H, gaps 0.02 H and 0.03 H.
  double h = 0.38 * 800 * 16 / 9;
  for (int cols : {4, 5}) {
    // Height decides for both column counts: (421.5 - 3 * 10.8) / 4 = 97.3, and 97.3 / 0.75 =
    // 129.7. Five columns still fit, as 5 * 129.7 + 4 * 16.2 is about 713 of 720.
    auto c = layout::fitCells(4, cols, 720, 0.78 * h, 0.75, 0.02 * h, 0.03 * h);
    EXPECT_NEAR(c.height, 97.3, 0.05) << cols;
    EXPECT_NEAR(c.width, 129.7, 0.05) << cols;
  }
  // A tall area: width decides, less the column gaps.
  auto tall = layout::fitCells(2, 3, 300, 1000, 1, 10, 15);
  EXPECT_DOUBLE_EQ(tall.width, 90);
  EXPECT_DOUBLE_EQ(tall.height, 90);
  // Equal ratios: width decides and the cells fill both ways.
  auto eq = layout::fitCells(2, 2, 200, 100, 0.5, 0, 0);
  EXPECT_DOUBLE_EQ(eq.width, 100);
  EXPECT_DOUBLE_EQ(eq.height, 50);
}

TEST(Layout, CellCentresRowByRow) {
  layout::CellSize cell{100, 50};
  auto a = layout::cellCenter(1, 1, 2, 3, cell, 10, 20);
  // The origin is the middle of the grid: x is -170 + 50 = -120 and y is -55 + 25 = -30. The last
  // cell must mirror the first.
  EXPECT_DOUBLE_EQ(a.x, -(3 * 100 + 2 * 20) / 2.0 + 50);
  EXPECT_DOUBLE_EQ(a.y, -(2 * 50 + 10) / 2.0 + 25);
  auto b = layout::cellCenter(2, 3, 2, 3, cell, 10, 20);
  EXPECT_DOUBLE_EQ(b.x, -a.x);
  EXPECT_DOUBLE_EQ(b.y, -a.y);
}

TEST(Layout, DotStyleBoundaries) {
  struct Case {
    std::size_t n;
    layout::DotStyle style;
  } cases[] = {{1, {23, 6}}, {7, {23, 6}}, {8, {21, 5}}, {10, {21, 5}}, {11, {20, 4}}, {12, {20, 4}}};
  for (auto c : cases) EXPECT_EQ(layout::dotStyleFor(c.n), c.style) << c.n;
}

TEST(Layout, PrefixesCountSpacesAndTargetsAddAGapForOneLetter) {
  std::vector<layout::Letters> syl{{"ه", "ا"}, {"ت", "ف", " "}, {"ج", "و"}};
  EXPECT_EQ(layout::prefixLength(syl, 0), 0u);
  EXPECT_EQ(layout::prefixLength(syl, 2), 5u);
  EXPECT_EQ(layout::join(layout::prefix(syl, 3)), "هاتف جو");
  EXPECT_DOUBLE_EQ(layout::revealTargetWidth(1, {23, 6}), 29);
  EXPECT_DOUBLE_EQ(layout::revealTargetWidth(3, {23, 6}), 3 * 23 + 2 * 6);
}

TEST(Layout, FitTextSizeIsTheFirstSizeThatReachesAndIsCapped) {
  int calls = 0;
  auto linear = [&](int size) {
    ++calls;
    return 2.0 * size;
  };
  EXPECT_EQ(layout::fitTextSize(linear, 29, 14, 60), 15);  // 28 < 29 <= 30
  EXPECT_EQ(layout::fitTextSize(linear, 28, 14, 60), 14);
  EXPECT_EQ(layout::fitTextSize(linear, 10, 14, 60), 14);
  // The lambda counts through a reference, so each limit on calls needs a fresh start.
  calls = 0;
  EXPECT_EQ(layout::fitTextSize(linear, 1e9, 14, 60), 60);  // never reached: capped
  EXPECT_LE(calls, 2);
  calls = 0;
  // Size 50 gives 100 and 51 gives 102. Trying each size from 14 upwards would take 38 calls.
  EXPECT_EQ(layout::fitTextSize(linear, 101, 14, 60), 51);
  EXPECT_LE(calls, 9);
}

TEST(Layout, HolderSlotsRunRightToLeftAroundTheCentre) {
  double w = 100;
  EXPECT_DOUBLE_EQ(layout::holderSlotX(1, 1, w), 0);
  // Slots lie 5 apart, so neighbouring centres differ by w + 5 = 105.
  EXPECT_DOUBLE_EQ(layout::holderSlotX(2, 1, w), w / 2 + 2.5);
  EXPECT_DOUBLE_EQ(layout::holderSlotX(2, 2, w), -w / 2 - 2.5);
  double four[] = {1.5 * w + 7.5, 0.5 * w + 2.5, -0.5 * w - 2.5, -1.5 * w - 7.5};
  for (std::size_t i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(layout::holderSlotX(4, i, w), four[i - 1]) << i;
}
