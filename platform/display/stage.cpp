/*
 * Routes finger input to the display tree and draws the tree on demand. A touch is hit-tested from
 * front to back and offered to the hits until one consumes it; touches_ remembers that object per
 * finger id, so later phases go straight to it. A touch that ends without straying is then sent
 * out again as a tap, with a hit test of its own. The stage is the root's dirty sink, and redraw
 * skips the renderer while nothing has been marked dirty.
 */
#include "platform/display/stage.hpp"

#include <cmath>
#include <system_error>

namespace plat {

const char* appEventName(AppEvent e) {
  switch (e) {
    case AppEvent::Start: return "applicationStart";
    case AppEvent::Suspend: return "applicationSuspend";
    case AppEvent::Resume: return "applicationResume";
    case AppEvent::Exit: return "applicationExit";
  }
  return "";
}

Stage::Stage(Loop& loop, Files& files, Sound& sound, EventBus& events, int pixelWidth, int pixelHeight)
    : loop_(&loop),
      files_(&files),
      sound_(&sound),
      events_(&events),
      pixelWidth_(std::max(pixelWidth, 1)),
      pixelHeight_(std::max(pixelHeight, 1)),
      transitions_(loop),
      appTimers_(loop),
      images_(files),
      root_(std::make_shared<Group>()) {
  root_->setName("stage");
  root_->setDirtySink(this);
}

Stage::~Stage() {
  // root_ is shared and may outlive the stage if someone else holds it, so it must not keep a
  // pointer back to the stage.
  root_->setDirtySink(nullptr);
  root_->removeAll();  // widgets cancel their timers
  transitions_.cancelEverything();
}

Image* Stage::newImage(Group& parent, const std::string& path, double w, double h, BaseDir dir) {
  return parent.add<Image>(images_.load(path, dir), w, h);
}

SoundId Stage::loadSound(const std::string& path, BaseDir dir) {
  auto full = dir == BaseDir::Resources ? files_->resPath(path) : files_->docPath(path);
  // A path that can't be resolved gives id 0 and the sound backend is not asked.
  if (!full) return 0;
  return sound_->load(path, *full);
}

// ---- Input

namespace {

// The hit-testable flag overrides both tests: an object at alpha 0, or even an invisible one,
// still takes touches when it is set.
bool takesHits(const DisplayObject& o) { return (o.isVisible() && o.alpha() > 0) || o.isHitTestable(); }

// Front to back; returns true when a modal group stops the search.
bool collectHits(DisplayObject& o, const Affine& toContent, Point p, std::vector<DisplayObject*>& out) {
  // Skipping a group here skips its whole subtree, whatever flags its children have.
  if (!takesHits(o)) return false;
  Affine m = toContent * o.localTransform();
  if (o.kind() == DisplayObject::Kind::Group) {
    auto& g = static_cast<Group&>(o);
    std::size_t before = out.size();
    bool stop = false;
    const auto& kids = g.children();
    // Later children are drawn over earlier ones, so the walk runs backwards to meet the front one
    // first.
    for (auto it = kids.rbegin(); it != kids.rend() && !stop; ++it) stop = collectHits(**it, m, p, out);
    // A group counts as hit only through a descendant, and comes after it, so a child's listener
    // is asked before its parent's.
    if (out.size() > before) out.push_back(&g);
    // A modal group stops the search even when nothing inside it was hit; objects behind it then
    // get no touch.
    return stop || g.blocksInput();
  }
  if (o.containsLocal(m.inverse().apply(p))) out.push_back(&o);
  return false;
}

// Listeners may remove objects while the hits are being walked; shared ownership keeps each one
// alive until the walk is over.
std::vector<std::shared_ptr<DisplayObject>> hold(const std::vector<DisplayObject*>& objs) {
  std::vector<std::shared_ptr<DisplayObject>> out;
  out.reserve(objs.size());
  for (DisplayObject* o : objs)
    if (auto s = o->weak_from_this().lock()) out.push_back(std::move(s));
  return out;
}

}  // namespace

std::vector<DisplayObject*> Stage::hitTest(double x, double y) {
  std::vector<DisplayObject*> out;
  collectHits(*root_, Affine{}, Point{x, y}, out);
  return out;
}

void Stage::touch(TouchPhase phase, double x, double y, int id) {
  Touch* t = nullptr;
  if (phase == TouchPhase::Began) {
    // Replaces any record left under this id, so an old focus can't capture a new touch.
    touches_[id] = Touch{x, y, {}, true};
    t = &touches_[id];
  } else {
    auto it = touches_.find(id);
    if (it == touches_.end()) {
      touches_[id] = Touch{x, y, {}, false};  // a touch that began elsewhere is never a tap
    }
    t = &touches_[id];
  }
  double dist = std::hypot(x - t->xStart, y - t->yStart);
  // Never set back to true: a finger that strays 25 units and returns is no tap, while one that
  // strays exactly 20 still can be.
  if (dist > kTapSlop) t->tapPossible = false;

  TouchEvent ev;
  ev.name = "touch";
  ev.phase = phase;
  ev.x = x;
  ev.y = y;
  ev.xStart = t->xStart;
  ev.yStart = t->yStart;
  ev.id = id;

  auto focused = t->focus.lock();
  if (phase != TouchPhase::Began && focused && !focused->removed()) {
    ev.target = focused.get();
    focused->dispatchTouch(ev);
  } else {
    auto hits = hold(hitTest(x, y));
    for (auto& obj : hits) {
      // Checked at its turn, not when collected, because an earlier listener may have removed it.
      if (obj->removed() || !obj->hasTouchListeners()) continue;
      ev.target = obj.get();
      if (obj->dispatchTouch(ev)) {
        if (phase == TouchPhase::Began) {
          // Looked up afresh, since the listener may have changed touches_. A focus it set itself
          // through setFocus is still alive here and wins over the consumer.
          auto again = touches_.find(id);
          if (again != touches_.end() && again->second.focus.expired()) again->second.focus = obj;
        }
        break;
      }
    }
  }

  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    auto it = touches_.find(id);
    bool tap = phase == TouchPhase::Ended && it != touches_.end() && it->second.tapPossible;
    // Erased before the tap goes out, so a tap listener already finds the finger's focus gone.
    if (it != touches_.end()) touches_.erase(it);
    if (tap) dispatchTap(x, y);
  }
}

void Stage::dispatchTap(double x, double y) {
  TouchEvent ev;
  ev.name = "tap";
  ev.phase = TouchPhase::Ended;
  ev.x = ev.xStart = x;
  ev.y = ev.yStart = y;
  ev.numTaps = 1;
  auto hits = hold(hitTest(x, y));
  for (auto& obj : hits) {
    if (obj->removed() || !obj->hasTapListeners()) continue;
    ev.target = obj.get();
    if (obj->dispatchTouch(ev)) break;
  }
}

void Stage::setFocus(DisplayObject* obj, int id) {
  auto& t = touches_[id];
  // Held weakly: focus does not keep an object alive, and once it dies the touch falls back to hit
  // testing.
  t.focus = obj ? obj->weak_from_this() : std::weak_ptr<DisplayObject>{};
}

DisplayObject* Stage::focus(int id) const {
  auto it = touches_.find(id);
  if (it == touches_.end()) return nullptr;
  auto f = it->second.focus.lock();
  return f && !f->removed() ? f.get() : nullptr;
}

void Stage::key(const std::string& keyName, bool down) {
  Json ev = Json::object();
  ev["name"] = "key";
  ev["keyName"] = keyName;
  ev["phase"] = down ? "down" : "up";
  events_->dispatch("key", ev);
}

void Stage::appEvent(AppEvent e) {
  Json ev = Json::object();
  ev["name"] = "system";
  ev["type"] = appEventName(e);
  events_->dispatch("system", ev);
  // Forces a fresh image after a resume even if nothing in the tree changed.
  if (e == AppEvent::Resume) setDirty();
}

// ---- Frames

void Stage::frame() { transitions_.step(); }

Renderer& Stage::renderer() {
  if (!renderer_) renderer_ = std::make_unique<Renderer>(pixelWidth_, pixelHeight_, kContentWidth);
  return *renderer_;
}

bool Stage::redraw(bool force) {
  if (!dirty_ && !force) return false;
  renderer().render(*root_);
  dirty_ = false;
  ++redraws_;
  return true;
}

bool Stage::atomicWrite(const std::filesystem::path& path, const std::function<bool(const std::string&)>& write) {
  // The temporary file sits beside the target, so the rename stays within one file system and
  // replaces the old file in one step; a failed write leaves the old file as it was.
  auto tmp = path;
  tmp += ".tmp-png";
  if (!write(tmp.string())) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
  return !ec;
}

bool Stage::saveScreen(const std::filesystem::path& path) {
  // Brings pending changes into the image first; dirty_ starts true, so even the first save has
  // something drawn.
  redraw();
  return atomicWrite(path, [this](const std::string& p) { return renderer().savePng(p); });
}

bool Stage::saveObject(const DisplayObject& obj, const std::filesystem::path& path) {
  return atomicWrite(path, [this, &obj](const std::string& p) { return renderer().saveObjectPng(obj, p); });
}

}  // namespace plat
