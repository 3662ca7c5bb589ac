/*
 * Turns touches into button presses, toggles and a scrolling list. The table keeps a record for
 * every row but builds display objects just for the rows in view; each change of scroll goes
 * through setScroll, which rebuilds that set. Its touch handler tells taps, presses and drags
 * apart, and the end of a drag passes to settle, which may start an animation driven by timer
 * ticks. Those timers belong to the widget, so removing it stops them. Local coordinates have
 * their origin in the middle of a widget's box.
 */
#include "platform/display/widgets.hpp"

#include <algorithm>
#include <cmath>

namespace plat {

ButtonOptions lightButtonOptions(std::string id, std::string label, double width, double height, double fontSize) {
  ButtonOptions o;
  o.id = std::move(id);
  o.width = width;
  o.height = height;
  o.cornerRadius = 15;
  o.label = std::move(label);
  o.font = "AGOOGLE";
  o.fontSize = fontSize;
  o.fillDefault = {0.93, 0.93, 0.93, 1};
  o.fillOver = {0.93, 0.93, 0.93, 1.0 / 3};
  o.labelDefault = {0.15, 0.15, 0.2, 1};
  o.labelOver = {0.15, 0.15, 0.2, 0.8};
  return o;
}

// ---- Button

Button::Button(Stage& stage, ButtonOptions options) : Widget(stage), options_(std::move(options)) {
  setName(options_.id);
  const auto& o = options_;
  // An image wins over a circle, and a circle over a rectangle. An overFile without a defaultFile
  // is ignored.
  if (!o.defaultFile.empty()) {
    defaultImage_ = stage.newImage(*this, o.defaultFile, o.width, o.height, o.dir);
    if (!o.overFile.empty()) {
      overImage_ = stage.newImage(*this, o.overFile, o.width, o.height, o.dir);
      overImage_->setVisible(false);
    }
    // The images may be missing; the button still takes touches on its box.
    defaultImage_->setHitTestable(true);
  } else if (o.circle) {
    shape_ = add<Circle>(o.width / 2);
  } else {
    shape_ = add<Rect>(o.width, o.height, o.cornerRadius);
  }
  if (!o.label.empty()) {
    label_ = add<Text>(o.label, o.font, o.fontSize);
  }
  look(false);
  addTouchListener([this](const TouchEvent& e) { return onTouch(e); });
}

void Button::setLabel(std::string text) {
  options_.label = text;
  // An empty label creates no text object in the constructor, so the first real one may have to be
  // made here.
  if (!label_) label_ = add<Text>(text, options_.font, options_.fontSize);
  else label_->setText(std::move(text));
  // A label changed in mid-press must take the pressed colour.
  look(pressed_);
}

void Button::look(bool over) {
  const auto& o = options_;
  if (shape_) {
    shape_->setFillColor(over ? o.fillOver : o.fillDefault);
    shape_->setStrokeColor(over ? o.strokeOver : o.strokeDefault);
    shape_->setStrokeWidth(o.strokeWidth);
  }
  if (defaultImage_) {
    if (overImage_) {
      overImage_->setVisible(over);
      defaultImage_->setAlpha(over ? 0 : 1);  // alpha 0 keeps it hit-testable
    } else {
      // With no second image, the pressed look is just the same image at another opacity.
      defaultImage_->setAlpha(over ? o.overAlpha : 1);
    }
  }
  if (label_) label_->setColor(over ? o.labelOver : o.labelDefault);
}

bool Button::inside(double x, double y) const {
  Point p = contentToLocal(x, y);
  // The edges count as inside: at width 200, x may run from -100 to 100.
  return std::abs(p.x) <= options_.width / 2 && std::abs(p.y) <= options_.height / 2;
}

bool Button::onTouch(const TouchEvent& e) {
  // A button disabled in mid-press still follows its touch to the end, so that the pressed look is
  // cleared; the release callback is then held back below.
  if (!enabled_ && !pressed_) return false;
  switch (e.phase) {
    case TouchPhase::Began: {
      pressed_ = true;
      look(true);
      // Called through a copy, so the callback may replace onPress while it runs.
      if (auto cb = onPress) cb(*this, e);
      // Consuming the start makes the stage send the rest of this touch here, even when the finger
      // leaves the box.
      return true;
    }
    case TouchPhase::Moved:
      // Sliding out drops the pressed look and sliding back restores it; pressed_ stays set, so a
      // release back inside still counts.
      if (pressed_) look(inside(e.x, e.y));
      return true;
    case TouchPhase::Ended: {
      bool was = pressed_;
      // Put to rest before the callback, which may then disable, relabel or remove the button.
      pressed_ = false;
      look(false);
      if (was && enabled_ && inside(e.x, e.y))
        if (auto cb = onRelease) cb(*this, e);
      return true;
    }
    case TouchPhase::Cancelled:
      pressed_ = false;
      look(false);
      return true;
  }
  return true;
}

// ---- ToggleButton

ToggleButton::ToggleButton(Stage& stage, double width, double height, std::string onFile, std::string offFile,
                           bool state, BaseDir dir)
    : Widget(stage), state_(state) {
  on_ = stage.newImage(*this, onFile, width, height, dir);
  off_ = stage.newImage(*this, offFile, width, height, dir);
  // The flag makes taps count even where the image is missing; it also applies to whichever of the
  // two is hidden.
  on_->setHitTestable(true);
  off_->setHitTestable(true);
  setState(state);
  addTapListener([this](const TouchEvent&) {
    toggle();
    if (auto cb = onToggle) cb(state_);
    return true;
  });
}

// Doesn't call onToggle itself, so code can set the state without setting off the callback.
void ToggleButton::setState(bool on) {
  state_ = on;
  on_->setVisible(on);
  off_->setVisible(!on);
}

// ---- TableView

TableView::TableView(Stage& stage, TableViewOptions options) : Widget(stage), options_(std::move(options)) {
  setPosition(options_.x, options_.y);
  background_ = add<Rect>(options_.width, options_.height);
  background_->setFillColor(options_.backgroundColor);
  // Lets touches below the last row reach the table too. It is added before content_ and so lies
  // behind the rows.
  background_->setHitTestable(true);
  content_ = add<Group>();
  // Moves the origin to the top left corner, so rows can be placed by their distance from the top
  // of the list.
  content_->setPosition(-options_.width / 2, -options_.height / 2);
  addTouchListener([this](const TouchEvent& e) { return onTouch(e); });
}

// A list shorter than the table gives 0, so it has nowhere to scroll.
double TableView::maxScroll() const { return std::max(0.0, total_ - options_.height); }

TableRow* TableView::row(int index) const {
  // Row indexes start at 1; 0 stands for "no row" throughout.
  if (index < 1 || index > numRows()) return nullptr;
  return rows_[static_cast<std::size_t>(index - 1)].get();
}

void TableView::insertRow(TableRowOptions o) {
  auto r = std::make_shared<TableRow>();
  r->index = numRows() + 1;
  // Rows are stacked without gaps: after heights of 50 and 70, the third starts at 120.
  r->top = total_;
  r->height = std::max(0.0, o.rowHeight);
  r->width = options_.width;
  r->params = std::move(o.params);
  r->colorDefault = o.rowColorDefault;
  r->colorOver = o.rowColorOver;
  r->lineColor = o.lineColor;
  total_ += r->height;
  rows_.push_back(std::move(r));
  updateRows();
}

void TableView::deleteAllRows() {
  stopAnim();
  if (touch_.active) touch_ = TouchState{};
  // The views must leave the tree while the records that point to them still exist.
  for (auto& r : rows_) unrender(*r);
  rows_.clear();
  total_ = 0;
  setScroll(0);
}

void TableView::reloadData() {
  // Drops the views but keeps records and scroll position; rows in view are then built again
  // through onRowRender.
  for (auto& r : rows_) unrender(*r);
  updateRows();
}

std::vector<int> TableView::renderedRows() const {
  std::vector<int> out;
  for (auto& r : rows_)
    if (r->view) out.push_back(r->index);
  return out;
}

int TableView::rowAt(double localY) const {
  // From the table's middle to the top of the list: with height 400 and scroll 100, a local y of
  // -150 is 50 + 100 = 150. A point on the border of two rows belongs to the lower one.
  double y = localY + options_.height / 2 + scrollY_;
  for (auto& r : rows_)
    if (y >= r->top && y < r->top + r->height) return r->index;
  return 0;
}

void TableView::setScroll(double y) {
  // Not clamped here, because a bouncing drag needs positions beyond both ends.
  scrollY_ = y;
  content_->setY(-options_.height / 2 - scrollY_);
  updateRows();
}

void TableView::updateRows() {
  // A render callback may add rows or reload: go round again rather than nest.
  if (updating_) {
    again_ = true;
    return;
  }
  updating_ = true;
  do {
    again_ = false;
    double lo = scrollY_, hi = scrollY_ + options_.height;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      // Keeps the record alive if the render callback deletes the rows.
      auto keep = rows_[i];
      // Strict comparisons leave out rows that merely touch the edge: with the window at 100 to
      // 500, a row from 50 to 100 is not built. Rows of zero height never are.
      bool inView = keep->height > 0 && keep->top < hi && keep->top + keep->height > lo;
      if (inView && !keep->view) render(*keep);
      else if (!inView && keep->view) unrender(*keep);
      // rows_ may have changed under the loop, so the pass starts over; rows that already have a
      // view are not rendered twice.
      if (again_) break;
    }
  } while (again_);
  updating_ = false;
}

void TableView::render(TableRow& r) {
  auto* g = content_->add<Group>();
  g->setPosition(0, r.top);
  // Set before the callback runs, so the next pass sees this row as built.
  r.view = g;
  r.background = g->add<Rect>(r.width, r.height);
  r.background->setAnchor(0, 0);
  r.background->setFillColor(r.colorDefault);
  if (r.lineColor.a > 0) {
    auto* line = g->add<Rect>(r.width, 1);
    // Anchored at its lower edge, so the line lies inside the row and not over the next one.
    line->setAnchor(0, 1);
    line->setY(r.height);
    line->setFillColor(r.lineColor);
  }
  ++renders_;
  if (auto cb = options_.onRowRender) {
    // Shares ownership of the row, which the callback may delete while the event still refers to
    // it.
    auto keep = rows_[static_cast<std::size_t>(r.index - 1)];
    RowRenderEvent ev{*this, *keep};
    cb(ev);
  }
}

void TableView::unrender(TableRow& r) {
  if (!r.view) return;
  r.view->removeSelf();
  // The tree may have held the last reference, so neither pointer may be used after the removal.
  r.view = nullptr;
  r.background = nullptr;
}

void TableView::highlight(int index, bool on) {
  TableRow* r = row(index);
  // A row that has scrolled out has no background to colour; when built again it starts in its
  // default colour.
  if (r && r->background) r->background->setFillColor(on ? r->colorOver : r->colorDefault);
}

void TableView::fire(const char* phase, int index, const TouchEvent& e) {
  TableRow* r = row(index);
  auto cb = options_.onRowTouch;
  if (!r || !cb) return;
  auto keep = rows_[static_cast<std::size_t>(index - 1)];
  RowTouchEvent ev{phase, *this, *keep, e};
  cb(ev);
}

bool TableView::onTouch(const TouchEvent& e) {
  Point p = contentToLocal(e.x, e.y);
  if (e.phase == TouchPhase::Began) {
    // Rows half scrolled out reach past the table's edges and could be hit there.
    if (std::abs(p.x) > options_.width / 2 || std::abs(p.y) > options_.height / 2) return false;
    if (touch_.active) return true;  // one finger at a time
    touch_ = TouchState{};
    touch_.active = true;
    touch_.id = e.id;
    // Must be read before stopAnim, which resets anim_.
    touch_.stoppedMotion = anim_.active;  // a touch that stops the list selects nothing
    stopAnim();
    touch_.startY = touch_.lastY = touch_.prevY = p.y;
    touch_.startScroll = scrollY_;
    touch_.lastMs = touch_.prevMs = stage().loop().nowMs();
    touch_.rowIndex = touch_.stoppedMotion ? 0 : rowAt(p.y);
    if (touch_.rowIndex) {
      // The timer fires after this call has returned, so it needs its own copy of the event.
      TouchEvent copy = e;
      touch_.pressTimer = timers().after(options_.pressDelayMs, [this, copy] {
        touch_.pressTimer = 0;
        if (!touch_.active || touch_.dragging || !touch_.rowIndex) return;
        touch_.pressed = true;
        highlight(touch_.rowIndex, true);
        fire("press", touch_.rowIndex, copy);
      });
    }
    return true;
  }
  if (!touch_.active || e.id != touch_.id) return false;

  if (e.phase == TouchPhase::Moved) {
    double dy = p.y - touch_.startY;
    // Small movements stay a touch on the row. Past the slop the row is given up for good: its
    // index is cleared, so the end of the touch sends neither "tap" nor "release".
    if (!touch_.dragging && std::abs(dy) > options_.dragSlop) {
      touch_.dragging = true;
      if (touch_.pressTimer) timers().cancel(touch_.pressTimer);
      touch_.pressTimer = 0;
      int idx = touch_.rowIndex;
      bool was = touch_.pressed;
      touch_.pressed = false;
      touch_.rowIndex = 0;
      if (was) {
        highlight(idx, false);
        fire("cancelled", idx, e);
      }
      touch_.startY = p.y;  // the drag starts here, without a jump
      touch_.startScroll = scrollY_;
      dy = 0;
    }
    if (touch_.dragging) {
      double want = touch_.startScroll - dy;
      double lo = 0, hi = maxScroll();
      // Beyond an end the list follows at half speed: a wanted -40 becomes -20, or 0 without
      // bounce.
      if (want < lo) want = options_.bounce ? lo - (lo - want) / 2 : lo;
      if (want > hi) want = options_.bounce ? hi + (want - hi) / 2 : hi;
      // The last two samples are kept to work out the speed at release.
      touch_.prevY = touch_.lastY;
      touch_.prevMs = touch_.lastMs;
      touch_.lastY = p.y;
      touch_.lastMs = stage().loop().nowMs();
      setScroll(want);
    }
    return true;
  }

  // Ended or cancelled: the touch is over whatever the callbacks do.
  TouchState t = touch_;
  touch_ = TouchState{};
  if (t.pressTimer) timers().cancel(t.pressTimer);
  if (t.dragging) {
    double v = 0;
    // Two samples in the same millisecond give no speed, which also avoids dividing by zero.
    if (e.phase == TouchPhase::Ended && t.lastMs > t.prevMs)
      v = (t.lastY - t.prevY) / static_cast<double>(t.lastMs - t.prevMs);
    // Called after a cancel as well, with speed 0, because the list may have to come back from
    // beyond an end.
    settle(v);
    return true;
  }
  if (!t.rowIndex) return true;
  if (t.pressed) highlight(t.rowIndex, false);
  if (e.phase == TouchPhase::Cancelled) {
    if (t.pressed) fire("cancelled", t.rowIndex, e);
  } else {
    // A touch that ends before the press delay is a "tap"; a longer one has already sent "press"
    // and now sends "release".
    fire(t.pressed ? "release" : "tap", t.rowIndex, e);
  }
  return true;
}

void TableView::settle(double velocity) {
  double lo = 0, hi = maxScroll();
  // Coming back into range takes precedence over a flick.
  if (scrollY_ < lo || scrollY_ > hi) {
    animate(std::clamp(scrollY_, lo, hi), 300, Easing::OutQuad, {});
    return;
  }
  // A flick carries on for a while (units per ms; the list moves against the finger).
  if (std::abs(velocity) > 0.3) {
    // A finger moving up at 1 unit per ms has velocity -1, so from scroll 100 the list heads for
    // 400, or for the end if that is nearer.
    double target = std::clamp(scrollY_ - velocity * 300, lo, hi);
    animate(target, 500, Easing::OutQuad, {});
  }
}

void TableView::scrollToIndex(int index, std::int64_t timeMs, std::function<void()> onComplete) {
  TableRow* r = row(index);
  // An unknown index scrolls nowhere, and onComplete is not called.
  if (!r) return;
  // Rows near the end may stop short of the top, since the position is clamped to the scroll
  // range.
  scrollToY(r->top, timeMs, std::move(onComplete));
}

void TableView::scrollToY(double y, std::int64_t timeMs, std::function<void()> onComplete) {
  animate(std::clamp(y, 0.0, maxScroll()), timeMs, Easing::OutQuad, std::move(onComplete));
}

void TableView::animate(double to, std::int64_t ms, Easing easing, std::function<void()> done) {
  // The animation being replaced loses its completion; it is not called.
  stopAnim();
  if (ms <= 0) {
    setScroll(to);
    // Through the loop like every other completion, and never after the table has gone.
    if (done) anim_.timer = timers().after(0, [this, done = std::move(done)] {
      anim_.timer = 0;
      done();
    });
    return;
  }
  anim_.active = true;
  anim_.from = scrollY_;
  anim_.to = to;
  anim_.start = stage().loop().nowMs();
  anim_.time = ms;
  anim_.easing = easing;
  anim_.done = std::move(done);
  anim_.timer = timers().after(kTickMs, [this] { tick(); });
}

void TableView::tick() {
  anim_.timer = 0;
  if (!anim_.active) return;
  std::int64_t el = stage().loop().nowMs() - anim_.start;
  // Progress comes from the clock, not from the number of ticks, so late ticks don't stretch the
  // animation. time is above 0 here, as animate handles the rest itself.
  double f = std::min(1.0, static_cast<double>(el) / static_cast<double>(anim_.time));
  setScroll(anim_.from + (anim_.to - anim_.from) * ease(anim_.easing, f));
  if (f >= 1.0) {
    auto done = std::move(anim_.done);
    // Reset before the callback, which may start the next animation without having it wiped out
    // afterwards.
    anim_ = Anim{};
    if (done) done();
    return;
  }
  anim_.timer = timers().after(kTickMs, [this] { tick(); });
}

void TableView::stopAnim() {
  if (anim_.timer) timers().cancel(anim_.timer);
  anim_ = Anim{};
}

}  // namespace plat
