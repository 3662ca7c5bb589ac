/*
 * Makes named scenes from registered factories and moves the stage between them, with at most one
 * overlay open on top. Requests pass through request(), which runs an operation at once when
 * nothing is pending and queues it otherwise. A typical operation sets busy_, raises the shield,
 * calls the "will" handlers, starts tweens and leaves the rest to a timer, whose callback calls
 * the "did" handlers and finishes with endOp(). That frees busy_ and posts both the queue and the
 * pending removals. Scenes are destroyed in flushRemovals() while nothing runs, or in the
 * manager's destructor.
 */
#include "platform/display/scenes.hpp"

#include <algorithm>
#include <vector>

namespace plat {

// An unknown name gives nullopt, distinct from None, so a caller can tell a misspelt effect from
// no effect. The match is case-sensitive: "Fade" is unknown.
std::optional<SceneEffect> sceneEffectFromName(std::string_view name) {
  if (name.empty() || name == "none") return SceneEffect::None;
  if (name == "fade") return SceneEffect::Fade;
  if (name == "slideLeft") return SceneEffect::SlideLeft;
  if (name == "slideRight") return SceneEffect::SlideRight;
  if (name == "zoomOutInFade") return SceneEffect::ZoomOutInFade;
  return std::nullopt;
}

const char* scenePhaseName(ScenePhase p) { return p == ScenePhase::Will ? "will" : "did"; }

bool BackHook::call() const {
  if (!fn) return false;
  auto copy = fn;  // the hook may clear or replace itself while it runs
  return copy();
}

// ---- Scene

Scene::~Scene() = default;

Stage& Scene::stage() const { return manager_->stage(); }

void Scene::hideOverlay(SceneEffect effect, std::int64_t timeMs) {
  if (overlay_) manager_->hideOverlay(instance_, effect, timeMs);
}

// There is one slot per hook, so the latest setter wins. The stored instance lets clearHooksOf
// drop the hook with its scene and leave alone one that another scene has set since.
void Scene::setOverlayOnBack(std::function<bool()> fn) { manager_->nav().overlayOnBack = BackHook{std::move(fn), instance_}; }

void Scene::setOnBack(std::function<bool()> fn) { manager_->nav().onBack = BackHook{std::move(fn), instance_}; }

// ---- SceneManager

namespace {

std::shared_ptr<Group> newLayer(Stage& stage, const char* name) {
  auto g = std::make_shared<Group>();
  g->setName(name);
  stage.root().insert(g);
  return g;
}

// The rectangle stays invisible and starts out of hit testing; callers switch it on with
// setHitTestable. Both listeners return true so that a touch or tap that lands here counts as
// handled.
Rect* fullScreenCatcher(Stage& stage, Group& parent, const char* name) {
  auto* r = parent.add<Rect>(stage.contentWidth(), stage.contentHeight());
  r->setName(name);
  r->setPosition(stage.contentWidth() / 2, stage.contentHeight() / 2);
  r->setVisible(false);
  r->setHitTestable(false);
  r->addTouchListener([](const TouchEvent&) { return true; });
  r->addTapListener([](const TouchEvent&) { return true; });
  return r;
}

constexpr double kTiny = 0.01;  // "zero" scale that still inverts

}  // namespace

// Members are initialised in the order the class declares them, which here also decides the
// stacking: scenes, then overlays, then the shield on top. Reordering the three layer fields would
// restack them.
SceneManager::SceneManager(Stage& stage)
    : stage_(&stage),
      timers_(stage.loop()),
      sceneLayer_(newLayer(stage, "scenes")),
      overlayLayer_(newLayer(stage, "overlays")),
      shieldLayer_(newLayer(stage, "sceneShield")) {
  // Added before any overlay, so overlays inserted later lie above the backdrop and still get
  // their own touches.
  backdrop_ = fullScreenCatcher(stage, *overlayLayer_, "overlayBackdrop");
  fullScreenCatcher(stage, *shieldLayer_, "shield");
}

SceneManager::~SceneManager() {
  // Timers go first, because their callbacks capture this and use the scenes released below.
  timers_.cancelAll();
  nav_ = Navigation{};
  if (overlay_) destroyScene(std::move(overlay_), false);
  for (auto& d : dying_) destroyScene(std::move(d), false);
  dying_.clear();
  current_ = nullptr;
  for (auto& [name, s] : scenes_) destroyScene(std::move(s), false);
  scenes_.clear();
  sceneLayer_->removeSelf();
  overlayLayer_->removeSelf();
  shieldLayer_->removeSelf();
}

void SceneManager::registerScene(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

Scene* SceneManager::find(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

// Covers stored scenes, the open overlay and hidden overlays awaiting destruction. The null checks
// matter because an entry can be moved from while its container still holds it, as in the
// destructor's loops. A scene is already out of the containers when its destroy handler runs, so
// it is not found from there.
Scene* SceneManager::find(SceneInstance instance) const {
  if (instance == 0) return nullptr;
  for (auto& [n, s] : scenes_)
    if (s && s->instance_ == instance) return s.get();
  if (overlay_ && overlay_->instance_ == instance) return overlay_.get();
  for (auto& d : dying_)
    if (d && d->instance_ == instance) return d.get();
  return nullptr;
}

std::unique_ptr<Scene> SceneManager::make(const std::string& name, bool overlay) {
  auto it = factories_.find(name);
  if (it == factories_.end() || !it->second) return nullptr;
  std::unique_ptr<Scene> s = it->second();
  if (!s) return nullptr;
  s->name_ = name;
  // Numbered only after the factory has delivered, starting at 1, which leaves 0 free to mean "no
  // scene".
  s->instance_ = nextInstance_++;
  s->overlay_ = overlay;
  s->manager_ = this;
  s->timers_ = std::make_unique<TimerScope>(stage_->loop());
  s->holder_ = std::make_shared<Group>();
  s->holder_->setName(name);
  s->view_ = s->holder_->add<Group>();
  placeHolder(*s->holder_);
  (overlay ? overlayLayer_ : sceneLayer_)->insert(s->holder_);
  return s;
}

// Puts the holder in its resting state, undoing whatever an effect changed. The holder sits at the
// centre so that scaling works around the middle, and its first child, the view, is shifted back.
// With 320x480 content the holder is at (160, 240) and the view at (-160, -240), so the view's
// origin lands on (0, 0).
void SceneManager::placeHolder(Group& holder) {
  double w = stage_->contentWidth(), h = stage_->contentHeight();
  holder.setPosition(w / 2, h / 2);
  holder.setAlpha(1);
  holder.setScale(1, 1);
  holder.setRotation(0);
  if (holder.numChildren() > 0) holder.child(0)->setPosition(-w / 2, -h / 2);
}

void SceneManager::call(Scene& s, void (Scene::*fn)(const SceneEvent&), const SceneEvent& ev) { (s.*fn)(ev); }

void SceneManager::setShield(bool on) {
  if (shieldLayer_->numChildren() > 0) shieldLayer_->child(0)->setHitTestable(on);
}

// ---- Requests: one at a time, in the order asked

void SceneManager::request(std::function<void()> op) {
  // The queue is tested too: between endOp and runQueue busy_ is already false, and a new request
  // must not overtake older ones.
  if (busy_ || !queue_.empty()) {
    queue_.push_back(std::move(op));
    return;
  }
  op();
}

// Each operation that has set busy_ must end here exactly once, or later requests stay queued for
// good. The queue is run from a timer, so the next operation does not start inside the caller's
// stack.
void SceneManager::endOp() {
  busy_ = false;
  setShield(false);
  if (!queue_.empty() && !queuePosted_) {
    queuePosted_ = true;
    timers_.after(0, [this] { runQueue(); });
  }
  scheduleRemovals();
}

void SceneManager::runQueue() {
  queuePosted_ = false;
  // Loops because an operation may finish at once or turn out to have nothing to do, such as a
  // change to the scene already shown. It stops as soon as one stays busy; that one's endOp posts
  // the next run.
  while (!busy_ && !queue_.empty()) {
    auto op = std::move(queue_.front());
    queue_.pop_front();
    op();
  }
}

bool SceneManager::gotoScene(const std::string& name, SceneOptions options) {
  // True means the request was accepted. When idle, the first handlers run before this returns;
  // otherwise the change waits its turn.
  if (!isRegistered(name)) return false;
  request([this, name, options = std::move(options)]() mutable { startChange(name, std::move(options)); });
  return true;
}

bool SceneManager::showOverlay(const std::string& name, OverlayOptions options) {
  if (!isRegistered(name) || find(name) != nullptr) return false;
  // With no current scene yet, a running change is enough, since it may supply one by the time the
  // overlay's turn comes. startShowOverlay checks again then.
  if (!current_ && !busy_) return false;
  if (options.over != 0 && (!current_ || current_->instance_ != options.over)) return false;
  request([this, name, options = std::move(options)]() mutable { startShowOverlay(name, std::move(options)); });
  return true;
}

bool SceneManager::hideOverlay(SceneInstance overlay, SceneEffect effect, std::int64_t timeMs) {
  if (!overlay_ || overlay_->instance_ != overlay) return false;
  request([this, overlay, effect, timeMs] { startHideOverlay(overlay, effect, timeMs); });
  return true;
}

// ---- Scene changes

void SceneManager::startChange(const std::string& name, SceneOptions options) {
  if (current_ && current_->name() == name) {
    // Already there: only an open overlay goes.
    if (overlay_) {
      // Set even for this instant hide, so that requests made by the overlay's handlers are queued
      // and not run in the middle of it.
      busy_ = true;
      hideOverlayNow();
      endOp();
    }
    return;
  }
  busy_ = true;
  setShield(true);
  if (overlay_) hideOverlayNow();

  Scene* old = current_;
  if (old) call(*old, &Scene::hide, SceneEvent{ScenePhase::Will, nullptr, nullptr});

  // Lifts an earlier removal mark. If it stayed, the scene could be destroyed later, once another
  // scene had become current.
  removals_.erase(name);
  Scene* next = find(name);
  bool fresh = next == nullptr;
  if (fresh) {
    auto made = make(name, false);
    if (!made) {  // a factory that gives nothing: stay where we are
      endOp();
      return;
    }
    next = made.get();
    scenes_[name] = std::move(made);
  }
  // Set before create runs, so handlers already see the new scene as current and removeScene
  // refuses it.
  current_ = next;
  Group& nh = *next->holder_;
  Group* oh = old ? old->holder_.get() : nullptr;
  sceneLayer_->insert(next->holder_);  // on top
  placeHolder(nh);
  nh.setVisible(true);

  const SceneParams& params = options.params;
  if (fresh) call(*next, &Scene::create, SceneEvent{ScenePhase::Will, &params, nullptr});

  double w = stage_->contentWidth();
  std::int64_t t = options.effect == SceneEffect::None ? 0 : std::max<std::int64_t>(options.time, 0);
  // The old scene takes the first half and the new one the rest, so odd times still add up: 501
  // gives 250 and then 251.
  std::int64_t half = t / 2;
  Transitions& tr = stage_->transitions();
  if (t > 0) {
    switch (options.effect) {
      case SceneEffect::Fade:
        nh.setAlpha(0);
        if (oh) tr.to(oh, Tween{.time = half, .alpha = 0.0});
        tr.to(&nh, Tween{.time = t - half, .delay = half, .alpha = 1.0});
        break;
      case SceneEffect::ZoomOutInFade:
        nh.setAlpha(0);
        nh.setScale(kTiny, kTiny);
        if (oh) tr.to(oh, Tween{.time = half, .alpha = 0.0, .xScale = kTiny, .yScale = kTiny});
        tr.to(&nh, Tween{.time = t - half, .delay = half, .alpha = 1.0, .xScale = 1.0, .yScale = 1.0});
        break;
      case SceneEffect::SlideLeft:
      case SceneEffect::SlideRight: {
        // With w = 320, SlideLeft starts the new scene at x = 480 and brings it to 160 while the
        // old one goes from 160 to -160. SlideRight mirrors this.
        double dir = options.effect == SceneEffect::SlideLeft ? 1 : -1;  // where the new scene comes from
        nh.setX(w / 2 + dir * w);
        tr.to(&nh, Tween{.time = t, .easing = Easing::OutQuad, .x = w / 2});
        if (oh) tr.to(oh, Tween{.time = t, .easing = Easing::OutQuad, .x = w / 2 - dir * w});
        break;
      }
      case SceneEffect::None: break;
    }
  }
  call(*next, &Scene::show, SceneEvent{ScenePhase::Will, &params, nullptr});

  // The timer keeps instances, not pointers, and looks them up again when it fires; an old id of 0
  // finds nothing.
  SceneInstance oldId = old ? old->instance_ : 0, nextId = next->instance_;
  // Used even when t is 0, so the "did" phase still comes through the loop. The params are moved
  // into the callback, so the local reference must not be read after this.
  timers_.after(t, [this, oldId, nextId, params = std::move(options.params)] {
    Scene* o = find(oldId);
    Scene* n = find(nextId);
    if (o) {
      // Tweens are cancelled before the reset, or one still running could overwrite the resting
      // position. Both holders are settled before either "did" handler runs.
      stage_->transitions().cancelAll(o->holder_.get());
      placeHolder(*o->holder_);
      o->holder_->setVisible(false);
    }
    if (n) {
      stage_->transitions().cancelAll(n->holder_.get());
      placeHolder(*n->holder_);
    }
    if (o) call(*o, &Scene::hide, SceneEvent{ScenePhase::Did, nullptr, nullptr});
    if (n) call(*n, &Scene::show, SceneEvent{ScenePhase::Did, &params, nullptr});
    endOp();
  });
}

// ---- Overlays

void SceneManager::startShowOverlay(const std::string& name, OverlayOptions options) {
  // Repeats the checks from showOverlay, because changes queued ahead may have altered the scenes.
  // These returns come before busy_ is set, so they need no endOp.
  if (!current_ || find(name) != nullptr) return;
  if (options.over != 0 && current_->instance_ != options.over) return;
  busy_ = true;
  setShield(true);
  if (overlay_) hideOverlayNow();
  auto made = make(name, true);
  if (!made) {
    endOp();
    return;
  }
  made->parent_ = current_;
  overlay_ = std::move(made);
  Scene& ov = *overlay_;
  // Set both ways each time, so a non-modal overlay does not inherit the state of a modal one.
  backdrop_->setHitTestable(options.isModal);
  overlayLayer_->setBlocksInput(options.isModal);

  Group& h = *ov.holder_;
  double w = stage_->contentWidth();
  std::int64_t t = options.effect == SceneEffect::None ? 0 : std::max<std::int64_t>(options.time, 0);
  Transitions& tr = stage_->transitions();
  if (t > 0) {
    switch (options.effect) {
      case SceneEffect::Fade:
        h.setAlpha(0);
        tr.to(&h, Tween{.time = t, .alpha = 1.0});
        break;
      case SceneEffect::ZoomOutInFade:
        h.setAlpha(0);
        h.setScale(kTiny, kTiny);
        tr.to(&h, Tween{.time = t, .alpha = 1.0, .xScale = 1.0, .yScale = 1.0});
        break;
      case SceneEffect::SlideLeft:
      case SceneEffect::SlideRight: {
        double dir = options.effect == SceneEffect::SlideLeft ? 1 : -1;
        h.setX(w / 2 + dir * w);
        tr.to(&h, Tween{.time = t, .easing = Easing::OutQuad, .x = w / 2});
        break;
      }
      case SceneEffect::None: break;
    }
  }
  const SceneParams& params = options.params;
  call(ov, &Scene::create, SceneEvent{ScenePhase::Will, &params, ov.parent_});
  call(ov, &Scene::show, SceneEvent{ScenePhase::Will, &params, ov.parent_});

  SceneInstance id = ov.instance_;
  timers_.after(t, [this, id, params = std::move(options.params)] {
    if (overlay_ && overlay_->instance_ == id) {
      stage_->transitions().cancelAll(overlay_->holder_.get());
      placeHolder(*overlay_->holder_);
      call(*overlay_, &Scene::show, SceneEvent{ScenePhase::Did, &params, overlay_->parent_});
    }
    endOp();
  });
}

void SceneManager::startHideOverlay(SceneInstance inst, SceneEffect effect, std::int64_t timeMs) {
  // Two quick hides of one overlay both pass hideOverlay's check; the second waits in the queue
  // and ends here.
  if (!overlay_ || overlay_->instance_ != inst) return;  // a late hide: that overlay is gone
  busy_ = true;
  setShield(true);
  Scene& ov = *overlay_;
  call(ov, &Scene::hide, SceneEvent{ScenePhase::Will, nullptr, ov.parent_});

  Group& h = *ov.holder_;
  double w = stage_->contentWidth();
  std::int64_t t = effect == SceneEffect::None ? 0 : std::max<std::int64_t>(timeMs, 0);
  Transitions& tr = stage_->transitions();
  if (t > 0) {
    switch (effect) {
      case SceneEffect::Fade: tr.to(&h, Tween{.time = t, .alpha = 0.0}); break;
      case SceneEffect::ZoomOutInFade:
        tr.to(&h, Tween{.time = t, .alpha = 0.0, .xScale = kTiny, .yScale = kTiny});
        break;
      case SceneEffect::SlideLeft:
      case SceneEffect::SlideRight: {
        double dir = effect == SceneEffect::SlideLeft ? -1 : 1;  // where it leaves to
        tr.to(&h, Tween{.time = t, .easing = Easing::OutQuad, .x = w / 2 + dir * w});
        break;
      }
      case SceneEffect::None: break;
    }
  }
  timers_.after(t, [this, inst] {
    // The move empties overlay_ before the "did" handler runs, so currentOverlay() is null in
    // there.
    if (overlay_ && overlay_->instance_ == inst) finishHideOverlay(std::move(overlay_));
    endOp();
  });
}

// Needs an open overlay and a caller that has set busy_ and will call endOp itself.
void SceneManager::hideOverlayNow() {
  Scene& ov = *overlay_;
  call(ov, &Scene::hide, SceneEvent{ScenePhase::Will, nullptr, ov.parent_});
  if (overlay_) finishHideOverlay(std::move(overlay_));
}

void SceneManager::finishHideOverlay(std::unique_ptr<Scene> ov) {
  stage_->transitions().cancelAll(ov->holder_.get());
  ov->holder_->setVisible(false);
  backdrop_->setHitTestable(false);
  overlayLayer_->setBlocksInput(false);
  Scene* parent = ov->parent_;
  Scene& ref = *ov;
  // Moving the pointer leaves the Scene object where it is, so ref stays valid.
  dying_.push_back(std::move(ov));  // kept alive through its own handler, destroyed later
  call(ref, &Scene::hide, SceneEvent{ScenePhase::Did, nullptr, parent});
  // After the handler, so hooks it sets are cleared as well.
  clearHooksOf(ref.instance_);
  scheduleRemovals();
}

void SceneManager::clearHooksOf(SceneInstance inst) {
  if (nav_.overlayOnBack.owner == inst) nav_.overlayOnBack.clear();
  if (nav_.onBack.owner == inst) nav_.onBack.clear();
}

// ---- Removal

void SceneManager::removeHidden() {
  // During a change the outgoing scene is no longer current, so it is marked too, but it survives
  // until that change ends.
  for (auto& [name, s] : scenes_)
    if (s.get() != current_) removals_.insert(name);
  scheduleRemovals();
}

bool SceneManager::removeScene(const std::string& name) {
  Scene* s = find(name);
  if (!s || s == current_) return false;
  removals_.insert(name);
  scheduleRemovals();
  return true;
}

void SceneManager::scheduleRemovals() {
  if (removalPosted_ || (dying_.empty() && removals_.empty())) return;
  removalPosted_ = true;
  timers_.after(0, [this] { flushRemovals(); });
}

void SceneManager::flushRemovals() {
  removalPosted_ = false;
  if (busy_) return;  // endOp schedules again
  // A destroy handler may start a change at once, so busy_ is tested on every pass and the
  // remainder waits for endOp. Overlays go before scenes because their parent_ points to one.
  while (!busy_ && !dying_.empty()) {
    auto s = std::move(dying_.front());
    dying_.erase(dying_.begin());
    destroyScene(std::move(s), true);
  }
  while (!busy_ && !removals_.empty()) {
    std::string name = *removals_.begin();
    removals_.erase(removals_.begin());
    auto it = scenes_.find(name);
    // The mark is dropped when the scene has gone or become current since it was set.
    if (it == scenes_.end() || it->second.get() == current_) continue;
    auto s = std::move(it->second);
    scenes_.erase(it);
    destroyScene(std::move(s), true);
  }
}

void SceneManager::destroyScene(std::unique_ptr<Scene> s, bool handlers) {
  if (!s) return;
  if (handlers) call(*s, &Scene::destroy, SceneEvent{ScenePhase::Did, nullptr, nullptr});
  // Hooks and timers go after the destroy handler, so anything it sets up is removed before the
  // scene is freed.
  clearHooksOf(s->instance_);
  if (s->timers_) s->timers_->cancelAll();
  if (s->holder_) s->holder_->removeSelf();
  s.reset();
}

}  // namespace plat
