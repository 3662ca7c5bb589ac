/*
 * Implements a tree of drawable objects: geometry, input listeners, ownership and a lazily built
 * text layout. Setters that affect drawing end in markDirty(), which climbs to the topmost group
 * and tells its sink. Content positions come from multiplying local transforms up the parent
 * chain, and the inverse leads back to an object's own coordinates. Groups own children by
 * shared_ptr while children point back with a raw pointer, so both links must change together in
 * take() and insert(). Removal detaches the top object and then marks its whole subtree through
 * markRemoved().
 */
#include "platform/display/display.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/image_cache.hpp"
#include "platform/display/text_engine.hpp"

namespace plat {

void Bounds::add(Point p) {
  // The first point replaces the zeros; merging with them would stretch the box to the origin.
  if (empty) {
    xMin = xMax = p.x;
    yMin = yMax = p.y;
    empty = false;
    return;
  }
  xMin = std::min(xMin, p.x);
  xMax = std::max(xMax, p.x);
  yMin = std::min(yMin, p.y);
  yMax = std::max(yMax, p.y);
}

void Bounds::add(const Bounds& o) {
  // An empty box still holds zeros as corners, which would otherwise be added as a real point.
  if (o.empty) return;
  add(Point{o.xMin, o.yMin});
  add(Point{o.xMax, o.yMax});
}

Affine Affine::inverse() const {
  double det = a * d - b * c;
  // A collapsed map, such as one with xScale 0, has no inverse. The zero map returned instead
  // avoids the division and sends every point to (0, 0).
  if (std::abs(det) < 1e-12) return Affine{0, 0, 0, 0, 0, 0};
  Affine r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  // The offset undoes e and f after the linear part is inverted: scale 2 with e = 10 gives r.a =
  // 0.5 and r.e = -5, so 30 maps back to 10.
  r.e = -(r.a * e + r.c * f);
  r.f = -(r.b * e + r.d * f);
  return r;
}

Affine Affine::operator*(const Affine& n) const {
  Affine r;
  r.a = a * n.a + c * n.b;
  r.b = b * n.a + d * n.b;
  r.c = a * n.c + c * n.d;
  r.d = b * n.c + d * n.d;
  r.e = a * n.e + c * n.f + e;
  r.f = b * n.e + d * n.f + f;
  return r;
}

const char* phaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
  }
  return "";
}

// ---- DisplayObject

DisplayObject::~DisplayObject() = default;

// Only the topmost object's sink is asked, so changes in a tree that is not attached to a sink go
// unannounced.
void DisplayObject::markDirty() {
  DisplayObject* top = this;
  while (top->parent_) top = top->parent_;
  if (top->kind_ == Kind::Group) {
    if (DirtySink* sink = static_cast<Group*>(top)->dirtySink()) sink->setDirty();
  }
}

// Returns from the enclosing setter when the value is unchanged, which spares a redraw. Anything
// that must happen on every call has to come before it.
#define SC_SETTER(field, v)  \
  if ((field) == (v)) return; \
  (field) = (v);              \
  markDirty()

void DisplayObject::setX(double v) { SC_SETTER(x_, v); }
void DisplayObject::setY(double v) { SC_SETTER(y_, v); }
void DisplayObject::setPosition(double x, double y) {
  setX(x);
  setY(y);
}
void DisplayObject::setAlpha(double v) {
  // Clamped before the comparison, so setting 1.5 on an opaque object counts as no change.
  v = std::clamp(v, 0.0, 1.0);
  SC_SETTER(alpha_, v);
}
void DisplayObject::setRotation(double v) { SC_SETTER(rotation_, v); }
void DisplayObject::setXScale(double v) { SC_SETTER(xScale_, v); }
void DisplayObject::setYScale(double v) { SC_SETTER(yScale_, v); }
void DisplayObject::setScale(double sx, double sy) {
  setXScale(sx);
  setYScale(sy);
}
void DisplayObject::setVisible(bool v) { SC_SETTER(visible_, v); }
void DisplayObject::setAnchorX(double v) { SC_SETTER(anchorX_, v); }
void DisplayObject::setAnchorY(double v) { SC_SETTER(anchorY_, v); }
void DisplayObject::setAnchor(double ax, double ay) {
  setAnchorX(ax);
  setAnchorY(ay);
}

void DisplayObject::removeSelf() {
  if (parent_) {
    parent_->remove(this);
  } else {
    markRemoved();
  }
}

// The flag is set before onRemoved() runs, so a hook that calls removeSelf() again returns at once
// and the hook runs one time. Descendants are marked after their parent and keep their parent
// links; only the top of the removed subtree is detached.
void DisplayObject::markRemoved() {
  if (removed_) return;
  removed_ = true;
  // A dispatch under way holds its own copy of the list, so clearing it is not enough; the flag is
  // what stops those calls.
  for (auto& l : listeners_) l->alive = false;
  listeners_.clear();
  onRemoved();
  if (kind_ == Kind::Group) {
    auto kids = static_cast<Group*>(this)->children();  // a copy: onRemoved may change the tree
    for (auto& c : kids) c->markRemoved();
  }
}

Bounds DisplayObject::localBounds() const {
  double w = width(), h = height();
  Bounds b;
  // For a width of 100, anchor 0.5 spans -50 to 50 and anchor 0 spans 0 to 100.
  b.add(Point{-anchorX_ * w, -anchorY_ * h});
  b.add(Point{(1 - anchorX_) * w, (1 - anchorY_) * h});
  return b;
}

// Scales first, then rotates, then moves. As y grows downwards, a positive angle turns clockwise:
// 90 degrees takes (1, 0) to (0, 1), which is below.
Affine DisplayObject::localTransform() const {
  double rad = rotation_ * std::numbers::pi / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  Affine m;
  m.a = cs * xScale_;
  m.b = sn * xScale_;
  m.c = -sn * yScale_;
  m.d = cs * yScale_;
  m.e = x_;
  m.f = y_;
  return m;
}

Affine DisplayObject::contentTransform() const {
  Affine m = localTransform();
  // Each ancestor goes on the left because it applies after everything inside it. The topmost
  // group's own transform counts too.
  for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
  return m;
}

Point DisplayObject::localToContent(double x, double y) const { return contentTransform().apply({x, y}); }

Point DisplayObject::contentToLocal(double x, double y) const {
  // A group's own coordinates: its transform maps them to content.
  return contentTransform().inverse().apply({x, y});
}

Bounds DisplayObject::contentBounds() const {
  Bounds local = localBounds();
  Bounds out;
  if (local.empty) return out;
  Affine m = contentTransform();
  // Under rotation any corner may be the extreme one, so all four are mapped. A 100 by 100 square
  // turned by 45 degrees gets a box about 141.4 wide.
  out.add(m.apply({local.xMin, local.yMin}));
  out.add(m.apply({local.xMax, local.yMin}));
  out.add(m.apply({local.xMin, local.yMax}));
  out.add(m.apply({local.xMax, local.yMax}));
  return out;
}

namespace {
// Starts at 1 so that 0 can mean that a removed object refused the listener. All objects share the
// counter, so an id from one object matches nothing on another.
std::uint64_t nextListenerId = 1;
}

ListenerId DisplayObject::addTouchListener(TouchListener fn) {
  if (removed_) return 0;
  auto l = std::make_shared<Listener>(Listener{nextListenerId++, false, std::move(fn)});
  listeners_.push_back(l);
  return l->id;
}

ListenerId DisplayObject::addTapListener(TouchListener fn) {
  if (removed_) return 0;
  auto l = std::make_shared<Listener>(Listener{nextListenerId++, true, std::move(fn)});
  listeners_.push_back(l);
  return l->id;
}

bool DisplayObject::removeListener(ListenerId id) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if ((*it)->id == id) {
      (*it)->alive = false;
      listeners_.erase(it);
      return true;
    }
  }
  return false;
}

void DisplayObject::removeAllListeners() {
  for (auto& l : listeners_) l->alive = false;
  listeners_.clear();
}

bool DisplayObject::hasTouchListeners() const {
  return std::any_of(listeners_.begin(), listeners_.end(), [](auto& l) { return !l->tap; });
}

bool DisplayObject::hasTapListeners() const {
  return std::any_of(listeners_.begin(), listeners_.end(), [](auto& l) { return l->tap; });
}

// Stops at the first listener that returns true. The copied shared_ptrs keep a listener's function
// alive even if it removes itself while running, and the removed_ test silences the rest once a
// listener removes the object. The caller must keep the object itself alive, since its state is
// read between listeners.
bool DisplayObject::dispatchTouch(const TouchEvent& event) {
  bool tap = event.name == "tap";
  // A snapshot: listeners may be added or removed by the listeners themselves.
  auto snapshot = listeners_;
  for (auto& l : snapshot) {
    if (!l->alive || l->tap != tap || removed_) continue;
    if (l->fn(event)) return true;
  }
  return false;
}

bool DisplayObject::containsLocal(Point p) const { return localBounds().contains(p); }

// ---- Group

Group::~Group() {
  // A child may outlive the group through a shared_ptr held elsewhere, so its raw link back is
  // cleared.
  for (auto& c : children_) c->parent_ = nullptr;
}

// Detaches a child from whichever group holds it without marking it removed, so moves and removals
// can share it. The returned shared_ptr may be the last owner. The old group is marked dirty
// because the child no longer reaches the sink through it.
std::shared_ptr<DisplayObject> Group::take(DisplayObject* child) {
  if (!child || !child->parent_) return nullptr;
  Group* from = child->parent_;
  auto it = std::find_if(from->children_.begin(), from->children_.end(),
                         [child](auto& c) { return c.get() == child; });
  if (it == from->children_.end()) return nullptr;
  auto keep = *it;
  from->children_.erase(it);
  child->parent_ = nullptr;
  from->markDirty();
  return keep;
}

void Group::insert(std::shared_ptr<DisplayObject> child) { insert(children_.size(), std::move(child)); }

void Group::insert(std::size_t index, std::shared_ptr<DisplayObject> child) {
  if (!child || child.get() == this) return;
  // Refuse to make a group its own descendant.
  for (DisplayObject* p = this; p; p = p->parent_)
    if (p == child.get()) return;
  if (child->parent_) take(child.get());
  // Clamped after the detach, which may have shortened this very list: moving A to index 3 in [A,
  // B, C] leaves [B, C], so the index becomes 2 and the result is [B, C, A].
  index = std::min(index, children_.size());
  child->parent_ = this;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  markDirty();
}

void Group::insert(DisplayObject* child) {
  if (!child) return;
  // A parentless object is reached through its weak pointer; if no shared_ptr owns it, nothing is
  // inserted.
  auto keep = child->parent_ ? take(child) : child->weak_from_this().lock();
  if (keep) insert(std::move(keep));
}

bool Group::remove(DisplayObject* child) {
  if (!child || child->parent_ != this) return false;
  // The local owner keeps the child alive through its onRemoved() hook, which already sees no
  // parent. The child may be destroyed on return.
  auto keep = take(child);
  if (!keep) return false;
  keep->markRemoved();
  return true;
}

void Group::removeAll() {
  while (!children_.empty()) remove(children_.back().get());
}

// Searches depth first and tests a group's own name last, so a match inside a group wins over the
// group itself.
DisplayObject* Group::findByName(const std::string& name) {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    DisplayObject* c = it->get();
    if (c->kind() == Kind::Group) {
      if (DisplayObject* hit = static_cast<Group*>(c)->findByName(name)) return hit;
    } else if (c->name() == name) {
      return c;
    }
  }
  return this->name() == name ? this : nullptr;
}

// Nothing is cached: each call walks the whole subtree. Empty groups are skipped so that they
// don't pull the box to their position.
Bounds Group::childBounds() const {
  Bounds out;
  for (auto& c : children_) {
    Bounds lb = c->localBounds();
    if (lb.empty) continue;
    Affine m = c->localTransform();
    out.add(m.apply({lb.xMin, lb.yMin}));
    out.add(m.apply({lb.xMax, lb.yMin}));
    out.add(m.apply({lb.xMin, lb.yMax}));
    out.add(m.apply({lb.xMax, lb.yMax}));
  }
  return out;
}

double Group::width() const { return childBounds().width() * std::abs(xScale()); }
double Group::height() const { return childBounds().height() * std::abs(yScale()); }
void Group::setWidth(double w) {
  // The scale is replaced, not multiplied: a natural width of 200 set to 100 gives 0.5 whatever it
  // was before. An empty group has no width to scale and stays as it is.
  double natural = childBounds().width();
  if (natural > 0) setXScale(w / natural);
}
void Group::setHeight(double h) {
  double natural = childBounds().height();
  if (natural > 0) setYScale(h / natural);
}

// ---- Shapes

void Shape::setFillColor(Color c) {
  // Colours are not compared, so setting the same one again still asks for a redraw.
  fill_ = c;
  markDirty();
}
void Shape::setStrokeColor(Color c) {
  stroke_ = c;
  markDirty();
}
void Shape::setStrokeWidth(double w) { SC_SETTER(strokeWidth_, w); }

void Rect::setWidth(double w) { SC_SETTER(w_, w); }
void Rect::setHeight(double h) { SC_SETTER(h_, h); }
void Rect::setCornerRadius(double r) { SC_SETTER(radius_, r); }

void Circle::setRadius(double r) { SC_SETTER(r_, r); }

bool Circle::containsLocal(Point p) const {
  // The centre moves with the anchor: with radius 10, anchor 0.5 puts it at 0 and anchor 0 at 10.
  double cx = (0.5 - anchorX()) * 2 * r_, cy = (0.5 - anchorY()) * 2 * r_;
  double dx = p.x - cx, dy = p.y - cy;
  return dx * dx + dy * dy <= r_ * r_;
}

// ---- Image

Image::Image(std::shared_ptr<const Bitmap> bitmap, double w, double h)
    : DisplayObject(Kind::Image), bitmap_(std::move(bitmap)), w_(w), h_(h) {}
Image::~Image() = default;
void Image::setBitmap(std::shared_ptr<const Bitmap> bitmap) {
  bitmap_ = std::move(bitmap);
  markDirty();
}
void Image::setWidth(double w) { SC_SETTER(w_, w); }
void Image::setHeight(double h) { SC_SETTER(h_, h); }

// ---- Text

Text::Text(std::string text, std::string font, double size, double wrapWidth, Align align)
    : DisplayObject(Kind::Text),
      text_(std::move(text)),
      font_(std::move(font)),
      size_(size),
      wrapWidth_(wrapWidth),
      align_(align) {}

Text::~Text() = default;

// Only drops the layout; the next measurement or drawing rebuilds it, so several changes in a row
// cost one build.
void Text::invalidate() {
  layout_.reset();
  markDirty();
}

void Text::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  invalidate();
}
void Text::setFont(std::string font) {
  if (font == font_) return;
  font_ = std::move(font);
  invalidate();
}
void Text::setSize(double size) {
  if (size == size_) return;
  size_ = size;
  invalidate();
}
void Text::setWrapWidth(double w) {
  if (w == wrapWidth_) return;
  wrapWidth_ = w;
  invalidate();
}
void Text::setAlign(Align a) {
  if (a == align_) return;
  align_ = a;
  invalidate();
}
void Text::setUnjoined(bool v) {
  if (v == unjoined_) return;
  unjoined_ = v;
  invalidate();
}
void Text::setColor(Color c) {
  // Colour is not part of the layout's input, so the layout is kept.
  color_ = c;
  markDirty();
}

const TextLayout& Text::layout() const {
  // Built inside a const method, hence the mutable members. Don't hold the returned reference
  // across a setter that calls invalidate().
  if (!layout_) {
    layout_ = buildTextLayout(TextSpec{text_, font_, size_, wrapWidth_, align_, unjoined_});
    ++builds_;
  }
  return *layout_;
}

double Text::measuredWidth() const { return layout().width; }
double Text::measuredHeight() const { return layout().height; }
// With wrapping on, the box keeps the full wrap width even when the text is shorter, so anchors
// refer to that width.
double Text::boxWidth() const { return wrapWidth_ > 0 ? wrapWidth_ : measuredWidth(); }
double Text::width() const { return boxWidth() * std::abs(xScale()); }
double Text::height() const { return measuredHeight() * std::abs(yScale()); }
void Text::setWidth(double w) {
  double natural = boxWidth();
  if (natural > 0) setXScale(w / natural);
}
void Text::setHeight(double h) {
  double natural = measuredHeight();
  if (natural > 0) setYScale(h / natural);
}

Bounds Text::localBounds() const {
  // Uses the unscaled sizes because localTransform() applies the scale later. With width(), a 200
  // wide text at scale 2 would come out 800 wide instead of 400.
  double w = boxWidth(), h = measuredHeight();
  Bounds b;
  b.add(Point{-anchorX() * w, -anchorY() * h});
  b.add(Point{(1 - anchorX()) * w, (1 - anchorY()) * h});
  return b;
}

}  // namespace plat
