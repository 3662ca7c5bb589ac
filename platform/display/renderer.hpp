#pragma once
// Draws a display tree into an image with Cairo and Pango. The same renderer serves the window and
// the headless backend, so a screenshot shows what a player would see.
#include <cairo.h>

#include <filesystem>

#include "platform/display/display.hpp"

namespace plat {

class Renderer {
 public:
  // An image of the screen's size in pixels; the content area (contentWidth units wide) fills it.
  Renderer(int pixelWidth, int pixelHeight, double contentWidth);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  int pixelWidth() const { return w_; }
  int pixelHeight() const { return h_; }
  double scale() const { return scale_; }

  // A full redraw of the tree into the image.
  void render(const DisplayObject& root);
  // Premultiplied ARGB, 32 bits a pixel, native byte order.
  const unsigned char* pixels() const;
  int stride() const;
  cairo_surface_t* surface() const { return surface_; }
  bool savePng(const std::filesystem::path& path) const;

  // One object (with the transforms of its ancestors) cut out at this renderer's scale.
  bool saveObjectPng(const DisplayObject& obj, const std::filesystem::path& path) const;

  // Draws one object and its children with the transform already set on cr.
  static void draw(cairo_t* cr, const DisplayObject& obj, double alpha);

 private:
  int w_, h_;
  double scale_;
  cairo_surface_t* surface_;
};

}  // namespace plat
