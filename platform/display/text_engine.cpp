#include "platform/display/text_engine.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace plat {
namespace {

struct FontEntry {
  std::string_view gameName;
  FontFace face;
};

// The one table of font names. Faces from fonts-hosny-amiri and fonts-noto-core.
constexpr std::array kFonts{
    FontEntry{"AGOOGLE", {"Amiri", PANGO_WEIGHT_BOLD}},
    FontEntry{"A GOOGLE", {"Amiri", PANGO_WEIGHT_BOLD}},
    FontEntry{"Aljazeera", {"Noto Kufi Arabic", PANGO_WEIGHT_BOLD}},
    FontEntry{"CoconNextArabic-Light", {"Noto Sans Arabic", PANGO_WEIGHT_NORMAL}},
    FontEntry{"Mesmerize", {"Noto Sans Arabic", PANGO_WEIGHT_BOLD}},
    FontEntry{"Mesmerize Rg", {"Noto Sans Arabic", PANGO_WEIGHT_BOLD}},
    FontEntry{"native.systemFont", {"Noto Sans Arabic", PANGO_WEIGHT_NORMAL}},
    FontEntry{"native.systemFontBold", {"Noto Sans Arabic", PANGO_WEIGHT_BOLD}},
};
constexpr FontFace kDefaultFace{"Noto Sans Arabic", PANGO_WEIGHT_NORMAL};

// One Pango context for every layout: metrics unhinted, so a layout measured in content units
// scales linearly to any pixel size.
PangoContext* gContext = nullptr;

// At exit, so that leak checkers see only what is really lost.
void releaseContext() {
  if (gContext) g_object_unref(gContext);
  gContext = nullptr;
}

PangoContext* sharedContext() {
  static PangoContext* ctx = [] {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* c = pango_font_map_create_context(map);
    g_object_unref(map);  // the context keeps it
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, opts);
    cairo_font_options_destroy(opts);
    pango_context_set_base_dir(c, PANGO_DIRECTION_RTL);
    pango_context_set_round_glyph_positions(c, FALSE);
    gContext = c;
    std::atexit(releaseContext);
    return c;
  }();
  return ctx;
}

// Length of the UTF-8 sequence that starts with byte c (1 for stray bytes).
std::size_t seqLen(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

// Fontconfig keeps a few allocations for the life of the process that leak checkers report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

FontFace fontFace(std::string_view gameFont) {
  for (const auto& e : kFonts)
    if (e.gameName == gameFont) return e.face;
  return kDefaultFace;
}

TextLayout::~TextLayout() {
  if (layout) g_object_unref(layout);
}

std::string unjoinLetters(std::string_view text) {
  static const std::string zwnj = "\xE2\x80\x8C";
  std::string out;
  out.reserve(text.size() * 2);
  std::size_t i = 0;
  bool prevLetter = false;
  while (i < text.size()) {
    std::size_t n = std::min(seqLen(static_cast<unsigned char>(text[i])), text.size() - i);
    bool letter = !(n == 1 && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t'));
    if (prevLetter && letter) out += zwnj;
    out.append(text.substr(i, n));
    prevLetter = letter;
    i += n;
  }
  return out;
}

std::shared_ptr<TextLayout> buildTextLayout(const TextSpec& request) {
  auto out = std::make_shared<TextLayout>();
  PangoLayout* layout = pango_layout_new(sharedContext());
  out->layout = layout;
  pango_layout_set_auto_dir(layout, FALSE);  // the base direction is right to left; alignment is visual

  FontFace face = fontFace(request.font);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, face.family);
  pango_font_description_set_weight(desc, face.weight);
  double size = request.size > 0 ? request.size : 1;
  pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);

  if (request.wrapWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(request.wrapWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  PangoAlignment align = request.align == Align::Left    ? PANGO_ALIGN_LEFT
                         : request.align == Align::Right ? PANGO_ALIGN_RIGHT
                                                      : PANGO_ALIGN_CENTER;
  pango_layout_set_alignment(layout, align);

  if (request.unjoined) {
    std::string t = unjoinLetters(request.text);
    pango_layout_set_text(layout, t.data(), static_cast<int>(t.size()));
  } else {
    pango_layout_set_text(layout, request.text.data(), static_cast<int>(request.text.size()));
  }

  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  out->offsetX = static_cast<double>(logical.x) / PANGO_SCALE;
  out->offsetY = static_cast<double>(logical.y) / PANGO_SCALE;
  out->width = static_cast<double>(logical.width) / PANGO_SCALE;
  out->height = static_cast<double>(logical.height) / PANGO_SCALE;
  return out;
}

}  // namespace plat
