/*
 * Turns a tree of display objects into pixels on one image surface that lives as long as the
 * renderer. render clears it and calls the static draw, which recurses through groups, letting
 * position, rotation and scale pile up in the Cairo context while alpha is passed down as a
 * number. Coordinates are content units, and scale_ turns them into pixels. saveObjectPng runs the
 * same draw on a temporary surface, leaving the main image alone.
 */
#include "platform/display/renderer.hpp"

#include <pango/pangocairo.h>

#include <cmath>
#include <numbers>

#include "platform/display/image_cache.hpp"
#include "platform/display/text_engine.hpp"

namespace plat {
namespace {

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius can't exceed half of either side: 30 on a 100 by 20 box becomes 10.
  r = std::min({r, w / 2, h / 2});
  if (r <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  constexpr double pi = std::numbers::pi;
  // Without a new sub-path, a line would join any current point to the first arc. The arcs run
  // clockwise from the top right, and cairo_arc adds the straight edges between them.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

void fillAndStroke(cairo_t* cr, const Shape& s, double alpha) {
  const Color& f = s.fillColor();
  const Color& k = s.strokeColor();
  bool stroke = k.a > 0 && s.strokeWidth() > 0;
  if (f.a > 0) {
    cairo_set_source_rgba(cr, f.r, f.g, f.b, f.a * alpha);
    if (stroke) cairo_fill_preserve(cr);
    else cairo_fill(cr);
  }
  if (stroke) {
    cairo_set_source_rgba(cr, k.r, k.g, k.b, k.a * alpha);
    cairo_set_line_width(cr, s.strokeWidth());
    cairo_stroke(cr);
  }
  // Nothing may have been painted, and cairo_restore doesn't reset the path, so a leftover would
  // join the next shape.
  cairo_new_path(cr);
}

}  // namespace

// Only the width sets the scale: 640 pixels for 320 units gives 2. w_ must be initialised before
// scale_.
Renderer::Renderer(int pixelWidth, int pixelHeight, double contentWidth)
    : w_(std::max(pixelWidth, 1)), h_(std::max(pixelHeight, 1)), scale_(w_ / contentWidth) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
}

Renderer::~Renderer() { cairo_surface_destroy(surface_); }

const unsigned char* Renderer::pixels() const {
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

int Renderer::stride() const { return cairo_image_surface_get_stride(surface_); }

void Renderer::draw(cairo_t* cr, const DisplayObject& obj, double parentAlpha) {
  double alpha = parentAlpha * obj.alpha();
  if (!obj.isVisible() || alpha <= 0) return;
  cairo_save(cr);
  // Cairo applies the last transform call to the points first: an object is scaled, then rotated,
  // then moved to its position.
  cairo_translate(cr, obj.x(), obj.y());
  if (obj.rotation() != 0) cairo_rotate(cr, obj.rotation() * std::numbers::pi / 180.0);
  if (obj.xScale() != 1 || obj.yScale() != 1) {
    // A zero scale can't be inverted, and Cairo would put the whole context into an error state,
    // ending the frame's drawing.
    if (obj.xScale() == 0 || obj.yScale() == 0) {
      cairo_restore(cr);
      return;
    }
    cairo_scale(cr, obj.xScale(), obj.yScale());
  }
  switch (obj.kind()) {
    case DisplayObject::Kind::Group:
      // Alpha multiplies down to the children.
      for (auto& c : static_cast<const Group&>(obj).children()) draw(cr, *c, alpha);
      break;
    case DisplayObject::Kind::Rect: {
      auto& r = static_cast<const Rect&>(obj);
      double w = r.width(), h = r.height();
      roundedRectPath(cr, -r.anchorX() * w, -r.anchorY() * h, w, h, r.cornerRadius());
      fillAndStroke(cr, r, alpha);
      break;
    }
    case DisplayObject::Kind::Circle: {
      auto& c = static_cast<const Circle&>(obj);
      double d = 2 * c.radius();
      cairo_arc(cr, (0.5 - c.anchorX()) * d, (0.5 - c.anchorY()) * d, c.radius(), 0, 2 * std::numbers::pi);
      fillAndStroke(cr, c, alpha);
      break;
    }
    case DisplayObject::Kind::Image: {
      auto& im = static_cast<const Image&>(obj);
      const auto& bmp = im.bitmap();
      // Zero bitmap sizes would divide by zero below, and zero display sizes would make a scale
      // that can't be inverted.
      if (!bmp || bmp->width == 0 || bmp->height == 0 || im.width() == 0 || im.height() == 0) break;
      double w = im.width(), h = im.height();
      cairo_translate(cr, -im.anchorX() * w, -im.anchorY() * h);
      // From here one unit is one bitmap pixel: 200 pixels shown 50 wide are scaled by 0.25.
      cairo_scale(cr, w / bmp->width, h / bmp->height);
      cairo_set_source_surface(cr, bmp->surface, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
      cairo_rectangle(cr, 0, 0, bmp->width, bmp->height);
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, alpha);
      break;
    }
    case DisplayObject::Kind::Text: {
      auto& t = static_cast<const Text&>(obj);
      if (t.text().empty()) break;
      const TextLayout& lay = t.layout();
      // The anchor works on the wrap box when there is one, not on the text: wrapped at 200,
      // anchorX 0.5 starts the box at -100 however short the line.
      double boxW = t.wrapWidth() > 0 ? t.wrapWidth() : lay.width;
      // Without a wrap width the logical box may start off the layout's origin.
      double ox = t.wrapWidth() > 0 ? 0 : -lay.offsetX;
      cairo_move_to(cr, -t.anchorX() * boxW + ox, -t.anchorY() * lay.height - lay.offsetY);
      const Color& c = t.color();
      cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
      pango_cairo_show_layout(cr, lay.layout);
      cairo_new_path(cr);
      break;
    }
  }
  cairo_restore(cr);
}

void Renderer::render(const DisplayObject& root) {
  cairo_t* cr = cairo_create(surface_);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_scale(cr, scale_, scale_);
  // The root's own transform applies like any group's.
  draw(cr, root, 1.0);
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
}

bool Renderer::savePng(const std::filesystem::path& path) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.string().c_str()) == CAIRO_STATUS_SUCCESS;
}

bool Renderer::saveObjectPng(const DisplayObject& obj, const std::filesystem::path& path) const {
  Bounds b = obj.contentBounds();
  if (b.empty) return false;
  // Rounding up keeps a partly covered last pixel: 50.2 units at scale 2 need 101.
  int pw = std::max(1, static_cast<int>(std::ceil(b.width() * scale_)));
  int ph = std::max(1, static_cast<int>(std::ceil(b.height() * scale_)));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, scale_, scale_);
  cairo_translate(cr, -b.xMin, -b.yMin);
  // The ancestors' transforms place it; the object's own are applied by draw.
  Affine m;
  if (obj.parent()) m = obj.parent()->contentTransform();
  cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.e, m.f};
  cairo_transform(cr, &cm);
  // Alpha starts at 1, so the ancestors' alpha and visibility are ignored while the object's own
  // still count.
  draw(cr, obj, 1.0);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(s, path.string().c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace plat
