/*
 * Drives a Stage with simulated time and made-up input, and looks up objects in its display tree.
 * Time moves in slices of at most one frame: each slice polls the network, advances the loop, then
 * steps a frame. Touches, keys and application events go straight to the stage and are followed by
 * settle(), so work they made ready runs before the call returns.
 */
#include "platform/display/headless.hpp"

#include <algorithm>

namespace plat {
namespace {

// One ancestor that is neither hit-testable nor visible with alpha above zero rules out everything
// inside it.
bool shows(const DisplayObject& o) {
  for (const DisplayObject* p = &o; p; p = p->parent())
    if (!((p->isVisible() && p->alpha() > 0) || p->isHitTestable())) return false;
  return true;
}

// Goes through children from last to first, so the front one wins. A group's contents are searched
// before its own name is compared, so a child beats a parent of the same name.
DisplayObject* findShown(Group& g, const std::string& name) {
  const auto& kids = g.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    DisplayObject* c = it->get();
    if (c->kind() == DisplayObject::Kind::Group)
      if (DisplayObject* hit = findShown(static_cast<Group&>(*c), name)) return hit;
    if (c->name() == name && shows(*c)) return c;
  }
  return nullptr;
}

}  // namespace

void HeadlessDriver::advance(std::int64_t ms) {
  Loop& loop = stage_->loop();
  std::int64_t left = std::max<std::int64_t>(ms, 0);
  while (left > 0) {
    // The last slice takes what is left: 100 ms runs as 33, 33, 33 and 1.
    std::int64_t step = std::min(left, kFrameMs);
    pollNetwork();
    loop.advance(step);
    stage_->frame();
    left -= step;
  }
  settle();
}

void HeadlessDriver::settle() {
  pollNetwork();
  stage_->loop().runReady();
  stage_->frame();
}

void HeadlessDriver::pollNetwork() {
  if (networkWaitMs_ <= 0) return;
  Loop& loop = stage_->loop();
  loop.runUntil([&loop] { return !loop.sourcesBusy(); }, networkWaitMs_);
}

DisplayObject* HeadlessDriver::find(const std::string& name) const { return findShown(stage_->root(), name); }

bool HeadlessDriver::tap(const std::string& name) {
  DisplayObject* obj = find(name);
  if (!obj) return false;
  Bounds b = obj->contentBounds();
  // Empty bounds have no centre to touch.
  if (b.empty) return false;
  tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  return true;
}

void HeadlessDriver::tapAt(double x, double y) {
  send(TouchPhase::Began, x, y, 0);
  send(TouchPhase::Ended, x, y, 0);
}

// Once the app has quit nothing reaches it any more, as on a phone.
void HeadlessDriver::send(TouchPhase phase, double x, double y, int id) {
  if (stage_->quitRequested()) return;
  stage_->touch(phase, x, y, id);
  settle();
}

void HeadlessDriver::touchBegin(double x, double y, int id) { send(TouchPhase::Began, x, y, id); }
void HeadlessDriver::touchMove(double x, double y, int id) { send(TouchPhase::Moved, x, y, id); }
void HeadlessDriver::touchEnd(double x, double y, int id) { send(TouchPhase::Ended, x, y, id); }
void HeadlessDriver::touchCancel(double x, double y, int id) { send(TouchPhase::Cancelled, x, y, id); }

void HeadlessDriver::drag(double x1, double y1, double x2, double y2, std::int64_t ms, int id) {
  touchBegin(x1, y1, id);
  // 100 ms gives 3 moves, at 1/3, 2/3 and the full distance; anything under 33 ms still gives one.
  std::int64_t steps = std::max<std::int64_t>(1, ms / kFrameMs);
  for (std::int64_t i = 1; i <= steps; ++i) {
    double f = static_cast<double>(i) / static_cast<double>(steps);
    advance(ms / steps);
    touchMove(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, id);
  }
  touchEnd(x2, y2, id);
}

void HeadlessDriver::back() {
  if (stage_->quitRequested()) return;
  stage_->key("back", true);
  settle();
  // The press is settled first, so its handlers finish before the release arrives.
  stage_->key("back", false);
  settle();
}

void HeadlessDriver::appEvent(AppEvent e) {
  if (stage_->quitRequested()) return;
  stage_->appEvent(e);
  settle();
}

bool HeadlessDriver::screenshot(const std::filesystem::path& path) { return stage_->saveScreen(path); }

}  // namespace plat
