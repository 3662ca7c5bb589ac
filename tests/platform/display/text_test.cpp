// Text measurement, layout caching, the font table and right-to-left shaping.
#include <pango/pangocairo.h>

#include "fixture.hpp"
#include "platform/display/text_engine.hpp"

namespace display_test {
using namespace plat;

TEST(FontTable, EveryGameFontMapsToAnInstalledArabicFace) {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* ctx = pango_font_map_create_context(map);
  // The last name is in no table entry on purpose: an unknown font must also resolve to an
  // installed face.
  for (const char* name : {"AGOOGLE", "A GOOGLE", "Aljazeera", "CoconNextArabic-Light", "Mesmerize", "Mesmerize Rg",
                           "something else"}) {
    FontFace face = fontFace(name);
    PangoFontDescription* want = pango_font_description_new();
    pango_font_description_set_family(want, face.family);
    pango_font_description_set_weight(want, face.weight);
    pango_font_description_set_absolute_size(want, 20 * PANGO_SCALE);
    // Pango substitutes another family when the wanted one is not installed, so a non-null font
    // proves little. The family is therefore read back from the loaded font and compared.
    PangoFont* font = pango_font_map_load_font(map, ctx, want);
    ASSERT_NE(font, nullptr) << name;
    PangoFontDescription* got = pango_font_describe(font);
    EXPECT_STREQ(pango_font_description_get_family(got), face.family) << name;
    // The face covers Arabic letters.
    PangoCoverage* cov = pango_font_get_coverage(font, pango_language_from_string("ar"));
    // U+0628 is the letter beh. Exact coverage means the face has the glyph itself and no fallback
    // is needed.
    EXPECT_EQ(pango_coverage_get(cov, 0x0628), PANGO_COVERAGE_EXACT) << name;
    // The coverage, both descriptions and the font belong to the caller and are released on each
    // pass; the language tag belongs to Pango and is not freed.
    pango_coverage_unref(cov);
    pango_font_description_free(got);
    pango_font_description_free(want);
    g_object_unref(font);
  }
  g_object_unref(ctx);
  g_object_unref(map);
}

TEST(TextMeasure, WidthScalesWithSizeAndLinesStack) {
  Text small("لغز 12", "AGOOGLE", 20);
  Text big("لغز 12", "AGOOGLE", 40);
  EXPECT_GT(small.measuredWidth(), 20);
  EXPECT_NEAR(big.measuredWidth() / small.measuredWidth(), 2.0, 0.05);
  Text one("سطر", "Aljazeera", 30);
  Text two("سطر\nسطر", "Aljazeera", 30);
  EXPECT_NEAR(two.measuredHeight() / one.measuredHeight(), 2.0, 0.1);
  EXPECT_NEAR(two.measuredWidth(), one.measuredWidth(), 0.5);
  // Wrapped at 150 units: several lines, and the box is the wrap width.
  Text wrapped("عندما تضغط على المصباح المضيء سيتم كشف بعض المقاطع", "AGOOGLE", 36, 150);
  // The reference line is set at size 30 and this text at 36, so its height is scaled by 1.2
  // first. More than 2.5 such lines means at least three.
  EXPECT_GT(wrapped.measuredHeight(), 2.5 * one.measuredHeight() * 36 / 30);
  EXPECT_LE(wrapped.measuredWidth(), 150.5);
  // With a wrap width set, width() reports that width, while measuredWidth() reports what the
  // lines really take up.
  EXPECT_DOUBLE_EQ(wrapped.width(), 150);
  EXPECT_EQ(Text("", "AGOOGLE", 30).measuredWidth(), 0);
}

TEST(TextMeasure, LettersJoinUnlessAskedNotTo) {
  // A letter on its own takes its isolated form, which makes it the unit of width for the
  // comparisons below.
  Text beh("ب", "Aljazeera", 50);
  Text joined("بببب", "Aljazeera", 50);
  Text apart("بببب", "Aljazeera", 50);
  apart.setUnjoined(true);
  // Joined forms are narrower than four isolated letters; unjoined ones are the isolated forms.
  EXPECT_LT(joined.measuredWidth(), 0.8 * 4 * beh.measuredWidth());
  // The tolerance is a tenth of one letter, far less than joining would save.
  EXPECT_NEAR(apart.measuredWidth(), 4 * beh.measuredWidth(), 0.1 * beh.measuredWidth());
  // The inserted bytes are U+200C, the zero width non-joiner. It goes only between beh and reh,
  // because reh does not join to what follows it.
  EXPECT_EQ(unjoinLetters("بر س"), "ب\xE2\x80\x8Cر س");
}

TEST(TextMeasure, LayoutIsCachedUntilTextFontSizeOrWidthChange) {
  Text t("كلمة", "AGOOGLE", 30);
  t.measuredWidth();
  // Colour, position and setting the same text again must leave the cached layout valid, hence one
  // build after all these calls.
  t.setColor({1, 0, 0, 1});
  t.setX(5);
  t.setText("كلمة");
  t.measuredWidth();
  t.height();
  EXPECT_EQ(t.layoutBuilds(), 1);
  int builds = 1;
  // Measures first, so that a layout built on demand is counted, then expects exactly one build
  // more than before. The changes below add up on the same object, so their order matters to the
  // count.
  auto expectRebuild = [&](const char* what) {
    t.measuredWidth();
    EXPECT_EQ(t.layoutBuilds(), ++builds) << what;
  };
  t.setText("كلمات");
  expectRebuild("text");
  t.setFont("Aljazeera");
  expectRebuild("font");
  t.setSize(31);
  expectRebuild("size");
  t.setWrapWidth(100);
  expectRebuild("width");
  t.setUnjoined(true);
  expectRebuild("unjoined");
}

TEST(TextMeasure, AnchorsPlaceTheBox) {
  Text t("أحسنت", "AGOOGLE", 70);
  // Anchor (1, 0.5) puts the position at the middle of the right edge, so the box extends left
  // from x 300 and is centred on y 100.
  t.setAnchor(1, 0.5);
  t.setPosition(300, 100);
  Bounds b = t.contentBounds();
  EXPECT_NEAR(b.xMax, 300, 1e-9);
  EXPECT_NEAR(b.xMin, 300 - t.measuredWidth(), 1e-9);
  EXPECT_NEAR((b.yMin + b.yMax) / 2, 100, 1e-9);
}

}  // namespace display_test
