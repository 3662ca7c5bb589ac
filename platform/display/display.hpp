#pragma once
// The display list: a tree of groups and drawable objects in content units (the content area is
// 800 units wide; y grows downwards). A parent group owns its children; the raw pointers handed out
// stay valid while the object is in the tree. Removing an object marks its whole subtree removed:
// its transitions stop silently and it takes no more input.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class Group;
class Text;
struct Bitmap;
struct TextLayout;

enum class BaseDir { Resources, Documents };

struct Color {
  double r = 1, g = 1, b = 1, a = 1;
};

struct Point {
  double x = 0, y = 0;
};

struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool empty = true;
  double width() const { return empty ? 0 : xMax - xMin; }
  double height() const { return empty ? 0 : yMax - yMin; }
  bool contains(Point p) const { return !empty && p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
  void add(Point p);
  void add(const Bounds& b);
};

// 2D affine map: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Affine inverse() const;
  // This map applied after `inner`.
  Affine operator*(const Affine& inner) const;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* phaseName(TouchPhase phase);

class DisplayObject;

struct TouchEvent {
  std::string name;  // "touch" or "tap"
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;            // content coordinates
  double xStart = 0, yStart = 0;  // where the touch began
  int id = 0;
  int numTaps = 0;  // taps only
  DisplayObject* target = nullptr;
};

// Returns true when it consumed the event; false lets it pass to what lies beneath.
using TouchListener = std::function<bool(const TouchEvent&)>;
using ListenerId = std::uint64_t;

// Receives "something changed, draw again".
class DirtySink {
 public:
  virtual ~DirtySink() = default;
  virtual void setDirty() = 0;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  enum class Kind { Group, Rect, Circle, Image, Text };

  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Kind kind() const { return kind_; }

  // Optional name; the test driver finds objects by it.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  double alpha() const { return alpha_; }
  void setAlpha(double v);
  double rotation() const { return rotation_; }  // degrees, clockwise
  void setRotation(double v);
  double xScale() const { return xScale_; }
  double yScale() const { return yScale_; }
  void setXScale(double v);
  void setYScale(double v);
  void setScale(double sx, double sy);
  bool isVisible() const { return visible_; }
  void setVisible(bool v);
  // Takes hits even while invisible (isVisible false or alpha 0).
  bool isHitTestable() const { return hitTestable_; }
  void setHitTestable(bool v) { hitTestable_ = v; }
  // Where the position lies in the object's box: 0 left/top, 0.5 centre, 1 right/bottom.
  // Groups ignore anchors: their origin is their own (0, 0).
  double anchorX() const { return anchorX_; }
  double anchorY() const { return anchorY_; }
  void setAnchorX(double v);
  void setAnchorY(double v);
  void setAnchor(double ax, double ay);

  // Shapes and images: the size of their geometry. Texts and groups: their natural size times
  // their scale; setting it changes the scale.
  virtual double width() const = 0;
  virtual double height() const = 0;
  virtual void setWidth(double w) = 0;
  virtual void setHeight(double h) = 0;

  Group* parent() const { return parent_; }
  bool removed() const { return removed_; }
  // Takes the object out of its parent; it is destroyed unless someone holds a shared_ptr to it.
  void removeSelf();

  // The drawn box in the object's own coordinates (anchors applied).
  virtual Bounds localBounds() const;
  // The box in content coordinates (groups: of all children, those at alpha 0 included).
  Bounds contentBounds() const;
  // Own coordinates -> parent's coordinates.
  Affine localTransform() const;
  // Own coordinates -> content coordinates.
  Affine contentTransform() const;
  Point localToContent(double x, double y) const;
  Point contentToLocal(double x, double y) const;

  // Input listeners; listeners added during a dispatch hear the next event, removed ones are not
  // called again.
  ListenerId addTouchListener(TouchListener fn);
  ListenerId addTapListener(TouchListener fn);
  bool removeListener(ListenerId id);
  void removeAllListeners();
  bool hasTouchListeners() const;
  bool hasTapListeners() const;
  // Calls the listeners of one kind in order; true when one consumed the event.
  bool dispatchTouch(const TouchEvent& event);

  // Point in own coordinates lies on the object (groups: never; their children are tested).
  virtual bool containsLocal(Point p) const;

 protected:
  explicit DisplayObject(Kind kind) : kind_(kind) {}
  void markDirty();
  // Called once when the object or an ancestor is removed. Widgets cancel their timers here.
  virtual void onRemoved() {}

 private:
  friend class Group;
  struct Listener {
    ListenerId id;
    bool tap;
    TouchListener fn;
    bool alive = true;
  };
  void markRemoved();

  Kind kind_;
  std::string name_;
  double x_ = 0, y_ = 0, alpha_ = 1, rotation_ = 0, xScale_ = 1, yScale_ = 1;
  double anchorX_ = 0.5, anchorY_ = 0.5;
  bool visible_ = true;
  bool hitTestable_ = false;
  bool removed_ = false;
  Group* parent_ = nullptr;
  std::vector<std::shared_ptr<Listener>> listeners_;
};

class Group : public DisplayObject {
 public:
  Group() : DisplayObject(Kind::Group) {}
  ~Group() override;

  // Makes an object and puts it on top of this group's children.
  template <class T, class... A>
  T* add(A&&... args) {
    auto obj = std::make_shared<T>(std::forward<A>(args)...);
    T* raw = obj.get();
    insert(std::move(obj));
    return raw;
  }
  // On top (later is drawn above). An object already in a group moves here.
  void insert(std::shared_ptr<DisplayObject> child);
  void insert(std::size_t index, std::shared_ptr<DisplayObject> child);
  // Moves an object already in the tree into this group, on top.
  void insert(DisplayObject* child);
  // Removes one child (and so its subtree); false when it is not a child of this group.
  bool remove(DisplayObject* child);
  void removeAll();

  std::size_t numChildren() const { return children_.size(); }
  DisplayObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
  // First object with the name, the topmost first; this group itself included.
  DisplayObject* findByName(const std::string& name);

  // A modal layer: input that reaches it goes no further down.
  bool blocksInput() const { return blocksInput_; }
  void setBlocksInput(bool v) { blocksInput_ = v; }

  // For the stage's root: where changes are announced.
  void setDirtySink(DirtySink* sink) { sink_ = sink; }
  DirtySink* dirtySink() const { return sink_; }

  // Bounds of the children in this group's coordinates.
  Bounds childBounds() const;
  double width() const override;
  double height() const override;
  void setWidth(double w) override;
  void setHeight(double h) override;
  Bounds localBounds() const override { return childBounds(); }
  bool containsLocal(Point) const override { return false; }

 private:
  std::shared_ptr<DisplayObject> take(DisplayObject* child);
  std::vector<std::shared_ptr<DisplayObject>> children_;
  bool blocksInput_ = false;
  DirtySink* sink_ = nullptr;
};

// Filled and stroked shapes. A fill or stroke of alpha 0 is not drawn.
class Shape : public DisplayObject {
 public:
  const Color& fillColor() const { return fill_; }
  void setFillColor(Color c);
  const Color& strokeColor() const { return stroke_; }
  void setStrokeColor(Color c);
  double strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(double w);

 protected:
  explicit Shape(Kind k) : DisplayObject(k) {}

 private:
  Color fill_{1, 1, 1, 1};
  Color stroke_{0, 0, 0, 0};
  double strokeWidth_ = 0;
};

// A rectangle; with a corner radius above 0 a rounded rectangle.
class Rect : public Shape {
 public:
  Rect(double w, double h, double cornerRadius = 0) : Shape(Kind::Rect), w_(w), h_(h), radius_(cornerRadius) {}
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override;
  void setHeight(double h) override;
  double cornerRadius() const { return radius_; }
  void setCornerRadius(double r);

 private:
  double w_, h_, radius_;
};

class RoundedRect : public Rect {
 public:
  RoundedRect(double w, double h, double radius) : Rect(w, h, radius) {}
};

class Circle : public Shape {
 public:
  explicit Circle(double radius) : Shape(Kind::Circle), r_(radius) {}
  double radius() const { return r_; }
  void setRadius(double r);
  double width() const override { return 2 * r_; }
  double height() const override { return 2 * r_; }
  void setWidth(double w) override { setRadius(w / 2); }
  void setHeight(double h) override { setRadius(h / 2); }
  bool containsLocal(Point p) const override;

 private:
  double r_;
};

// A picture drawn into a box of width x height. A missing or unreadable file draws nothing.
class Image : public DisplayObject {
 public:
  Image(std::shared_ptr<const Bitmap> bitmap, double w, double h);
  ~Image() override;
  const std::shared_ptr<const Bitmap>& bitmap() const { return bitmap_; }
  void setBitmap(std::shared_ptr<const Bitmap> bitmap);
  bool loaded() const { return bitmap_ != nullptr; }
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override;
  void setHeight(double h) override;

 private:
  std::shared_ptr<const Bitmap> bitmap_;
  double w_, h_;
};

enum class Align { Left, Center, Right };

// Text drawn with the game's font names (mapped to installed Arabic faces), base direction right
// to left. "\n" breaks a line; with a wrap width above 0 lines also wrap at that width. The layout
// is kept until the text, font, size, width, alignment or the unjoined flag changes.
class Text : public DisplayObject {
 public:
  Text(std::string text, std::string font, double size, double wrapWidth = 0, Align align = Align::Center);
  ~Text() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& font() const { return font_; }
  void setFont(std::string font);
  double size() const { return size_; }
  void setSize(double size);
  double wrapWidth() const { return wrapWidth_; }
  void setWrapWidth(double w);
  Align align() const { return align_; }
  void setAlign(Align a);
  const Color& color() const { return color_; }
  void setColor(Color c);
  // Each letter in its own (isolated) form: no joining between neighbouring letters.
  bool unjoined() const { return unjoined_; }
  void setUnjoined(bool v);

  // Width and height of the laid-out text, unscaled.
  double measuredWidth() const;
  double measuredHeight() const;
  // The box: the wrap width (or the measured width) by the measured height, times the scale.
  double width() const override;
  double height() const override;
  void setWidth(double w) override;
  void setHeight(double h) override;
  Bounds localBounds() const override;

  // For the renderer; built on first use.
  const TextLayout& layout() const;
  // How many times the layout was built (tests of the cache).
  int layoutBuilds() const { return builds_; }

 private:
  double boxWidth() const;
  void invalidate();

  std::string text_, font_;
  double size_, wrapWidth_;
  Align align_;
  Color color_{1, 1, 1, 1};
  bool unjoined_ = false;
  mutable std::shared_ptr<TextLayout> layout_;
  mutable int builds_ = 0;
};

}  // namespace plat
