/*
 * Computes easing curves and drives property tweens on display objects. add() turns a Tween into a
 * shared Item in items_; step() writes interpolated values to the target, and finish() hands ended
 * items to completing_, whose callbacks run last. Items hold their targets weakly, so a tween
 * doesn't keep an object alive. The cancelled flag on the Item is what links the cancel calls to a
 * step in progress, because step() works on copies of both lists.
 */
#include "platform/display/transition.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plat {

double ease(Easing e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  constexpr double pi = std::numbers::pi;
  // Builds an in-out curve from an in curve: the first half at half height, the second half its
  // mirror image. For InOutQuad, t = 0.25 gives 0.5 * 0.5 / 2 = 0.125 and t = 0.75 gives 0.875.
  auto inOut = [t](auto in) { return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; };
  // The ends are pinned because the formula gives about -0.0005 at u = 0. In between it swings
  // below 0, so an elastic tween carries a property briefly outside its begin and end values.
  auto elasticIn = [](double u) {
    if (u <= 0) return 0.0;
    if (u >= 1) return 1.0;
    const double p = 0.3, s = p / 4;
    return -std::pow(2, 10 * (u - 1)) * std::sin((u - 1 - s) * 2 * pi / p);
  };
  switch (e) {
    case Easing::Linear: return t;
    case Easing::InQuad: return t * t;
    case Easing::OutQuad: return 1 - (1 - t) * (1 - t);
    case Easing::InOutQuad: return inOut([](double u) { return u * u; });
    case Easing::InCubic: return t * t * t;
    case Easing::OutCubic: return 1 - std::pow(1 - t, 3);
    case Easing::InOutCubic: return inOut([](double u) { return u * u * u; });
    case Easing::InQuart: return t * t * t * t;
    case Easing::OutQuart: return 1 - std::pow(1 - t, 4);
    case Easing::InOutQuart: return inOut([](double u) { return u * u * u * u; });
    case Easing::InElastic: return elasticIn(t);
    case Easing::OutElastic: return 1 - elasticIn(1 - t);
    case Easing::InOutElastic: return inOut(elasticIn);
  }
  return t;
}

double Transitions::get(const DisplayObject& o, int p) {
  switch (p) {
    case PX: return o.x();
    case PY: return o.y();
    case PAlpha: return o.alpha();
    case PRotation: return o.rotation();
    case PXScale: return o.xScale();
    case PYScale: return o.yScale();
    case PWidth: return o.width();
    case PHeight: return o.height();
  }
  return 0;
}

void Transitions::set(DisplayObject& o, int p, double v) {
  switch (p) {
    case PX: o.setX(v); break;
    case PY: o.setY(v); break;
    case PAlpha: o.setAlpha(v); break;
    case PRotation: o.setRotation(v); break;
    case PXScale: o.setXScale(v); break;
    case PYScale: o.setYScale(v); break;
    case PWidth: o.setWidth(v); break;
    case PHeight: o.setHeight(v); break;
  }
}

void Transitions::targets(const Tween& t, bool has[PCount], double val[PCount]) {
  // The order must match enum Prop, since p indexes this array as well as get() and set().
  const std::optional<double>* opts[PCount] = {&t.x, &t.y, &t.alpha, &t.rotation,
                                               &t.xScale, &t.yScale, &t.width, &t.height};
  for (int p = 0; p < PCount; ++p) {
    has[p] = opts[p]->has_value();
    val[p] = has[p] ? **opts[p] : 0;
  }
}

// Returns 0 when nothing was added; real ids start at 1.
TransitionId Transitions::add(DisplayObject* obj, Tween tween, bool from) {
  if (!obj || obj->removed()) return 0;
  auto target = obj->weak_from_this();
  if (target.expired()) return 0;
  auto item = std::make_shared<Item>();
  item->id = nextId_++;
  item->target = target;
  item->start = loop_->nowMs();
  item->from = from;
  item->tween = std::move(tween);
  // A negative time becomes 0, which makes the first due step jump straight to the end values.
  item->tween.time = std::max<std::int64_t>(item->tween.time, 0);
  item->tween.delay = std::max<std::int64_t>(item->tween.delay, 0);
  double val[PCount];
  targets(item->tween, item->has, val);
  if (from) {
    // The given values now; the present values are where it goes back to.
    for (int p = 0; p < PCount; ++p) {
      if (!item->has[p]) continue;
      double now = get(*obj, p);
      item->end[p] = now;
      // With x at 100 and a given x of 20, begin is 20 and end 100; with delta, begin is 120. The
      // value is set here, so it also shows during any delay.
      item->begin[p] = item->tween.delta ? now + val[p] : val[p];
      set(*obj, p, item->begin[p]);
    }
    // Keeps step() from reading the begin values again.
    item->begun = true;
  } else {
    // With delta this is still only the offset; step() adds the begin value once the delay is
    // over.
    for (int p = 0; p < PCount; ++p) item->end[p] = val[p];
  }
  items_.push_back(std::move(item));
  return items_.back()->id;
}

TransitionId Transitions::to(DisplayObject* obj, Tween tween) { return add(obj, std::move(tween), false); }
TransitionId Transitions::from(DisplayObject* obj, Tween tween) { return add(obj, std::move(tween), true); }

bool Transitions::cancel(TransitionId id) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if ((*it)->id == id) {
      (*it)->cancelled = true;
      items_.erase(it);
      return true;
    }
  }
  // Finished in this step, completion not yet run: cancelling still silences it.
  for (auto& i : completing_) {
    // An item whose completion has started is already flagged, so cancelling it returns false.
    if (i->id == id && !i->cancelled) {
      i->cancelled = true;
      return true;
    }
  }
  return false;
}

void Transitions::finish(TransitionId id) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if ((*it)->id == id) {
      completing_.push_back(*it);
      items_.erase(it);
      return;
    }
  }
}

// Items whose target no longer exists are swept out too, but not counted.
int Transitions::cancelAll(DisplayObject* obj) {
  int n = 0;
  for (auto it = items_.begin(); it != items_.end();) {
    auto t = (*it)->target.lock();
    if (!t || t.get() == obj) {
      (*it)->cancelled = true;
      it = items_.erase(it);
      if (t) ++n;
    } else {
      ++it;
    }
  }
  for (auto& i : completing_) {
    if (i->cancelled) continue;
    auto t = i->target.lock();
    if (t && t.get() == obj) {
      i->cancelled = true;
      ++n;
    }
  }
  return n;
}

void Transitions::cancelEverything() {
  for (auto& i : items_) i->cancelled = true;
  for (auto& i : completing_) i->cancelled = true;
  items_.clear();
}

// True during the delay as well, and false once finish() has moved the item out of items_, so a
// completion sees its own transition as inactive.
bool Transitions::active(TransitionId id) const {
  for (auto& i : items_) {
    if (i->id != id) continue;
    auto t = i->target.lock();
    return t && !t->removed();
  }
  return false;
}

void Transitions::step() {
  const std::int64_t now = loop_->nowMs();
  // Only the transitions that exist now; those added by a completion start on the next step.
  auto snapshot = items_;
  // The snapshot's shared pointers keep items valid while cancel() and finish() erase from items_.
  for (auto& item : snapshot) {
    if (item->cancelled) continue;
    auto obj = item->target.lock();
    if (!obj || obj->removed()) {
      cancel(item->id);
      continue;
    }
    const Tween& tw = item->tween;
    std::int64_t t0 = item->start + tw.delay;
    if (now < t0) continue;
    if (!item->begun) {
      for (int p = 0; p < PCount; ++p) {
        if (!item->has[p]) continue;
        // Read at the first due step, so changes made to the object during the delay count. With
        // delta, x at 100 and a target of 50 end at 150.
        item->begin[p] = get(*obj, p);
        if (tw.delta) item->end[p] += item->begin[p];
      }
      item->begun = true;
    }
    double elapsed = static_cast<double>(now - t0);
    // Time 0 is tested first, which also avoids the division by zero below.
    bool cycleEnd = tw.time == 0 || elapsed >= static_cast<double>(tw.time);
    double progress = cycleEnd ? 1.0 : ease(tw.easing, elapsed / static_cast<double>(tw.time));
    for (int p = 0; p < PCount; ++p)
      if (item->has[p]) set(*obj, p, item->begin[p] + (item->end[p] - item->begin[p]) * progress);
    if (!cycleEnd) continue;
    ++item->done;
    if (tw.iterations > 0 && item->done >= tw.iterations) {
      finish(item->id);
    } else if (tw.time > 0) {
      // Next cycle from the same values, on the time grid of the first one.
      std::int64_t cycles = static_cast<std::int64_t>(elapsed) / tw.time;
      // Moving start by whole cycles keeps the grid and doesn't repeat the delay. With time 500
      // and 1100 ms elapsed, start moves by 1000 and rest is 100 / 500 = 0.2.
      item->start += cycles * tw.time;
      double rest = static_cast<double>((now - t0) % tw.time) / static_cast<double>(tw.time);
      for (int p = 0; p < PCount; ++p)
        if (item->has[p]) set(*obj, p, item->begin[p] + (item->end[p] - item->begin[p]) * ease(tw.easing, rest));
    } else {
      // With time 0 there is no cycle to repeat, so it ends after one pass whatever iterations
      // says.
      finish(item->id);
    }
  }
  // A completion may remove or cancel the target of a later one: that one stays silent.
  auto finished = std::move(completing_);
  completing_.clear();
  for (std::size_t k = 0; k < finished.size(); ++k) {
    // Keeps the current and later items where cancel() and cancelAll() can find them while
    // callbacks run.
    completing_.assign(finished.begin() + static_cast<std::ptrdiff_t>(k), finished.end());
    auto item = finished[k];
    auto obj = item->target.lock();
    if (item->cancelled || !obj || obj->removed()) continue;
    item->cancelled = true;  // done: a cancel from its own completion finds nothing
    if (item->tween.onComplete) {
      // Moved to a local so that whatever the callback captured is released right after the call.
      auto fn = std::move(item->tween.onComplete);
      fn();
    }
  }
  completing_.clear();
}

}  // namespace plat
