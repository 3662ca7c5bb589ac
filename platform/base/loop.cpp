/*
 * Runs posted tasks, timers and I/O sources on one thread, by a real or a simulated clock. run and
 * runUntil alternate between runReady, which drains the posts and then fires due timers, and
 * pollSources, where the thread does its waiting. Simulated time moves only inside advance, which
 * steps through the timers on its way to the target. There are no locks, so posting from another
 * thread is not supported.
 */
#include "platform/base/loop.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace plat {
namespace {
double systemSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
std::int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Loop::Loop(Mode mode) : mode_(mode), startRealMs_(steadyMs()), simWallStart_(std::floor(systemSeconds())) {}

std::int64_t Loop::realMs() const { return steadyMs() - startRealMs_; }

std::int64_t Loop::nowMs() const { return mode_ == Mode::Simulated ? simMs_ : realMs(); }

double Loop::wallSeconds() const {
  if (mode_ == Mode::Simulated) return simWallStart_ + wallOffset_ + static_cast<double>(simMs_) / 1000.0;
  return systemSeconds() + wallOffset_;
}

std::int64_t Loop::wallSecondsWhole() const { return static_cast<std::int64_t>(std::floor(wallSeconds())); }

// Shifts only the offset, so timers, which follow nowMs, keep their due times. With offset 0 and a
// clock at 100, setting 160 makes the offset 60.
void Loop::setWallSeconds(double seconds) { wallOffset_ += seconds - wallSeconds(); }

// order_ gives the firing sequence and timers_ holds the task by id; both must gain and lose a
// timer together.
TimerId Loop::after(std::int64_t ms, Task fn) {
  TimerId id = nextId_++;
  std::int64_t due = nowMs() + std::max<std::int64_t>(ms, 0);
  order_.insert(Timer{due, id});
  timers_.emplace(id, std::make_pair(due, std::move(fn)));
  return id;
}

bool Loop::cancel(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  order_.erase(Timer{it->second.first, id});
  timers_.erase(it);
  return true;
}

bool Loop::pending(TimerId id) const { return timers_.count(id) != 0; }

void Loop::post(Task fn) { posted_.push_back(std::move(fn)); }

// A timer leaves both tables before its task runs, so the task may add or cancel timers freely.
// One it adds that is due by upTo fires in the same call: in simulated time from 0, a task that
// re-arms itself every 30 ms fires at 30, 60 and 90 within advance(100).
bool Loop::fireDue(std::int64_t upTo) {
  bool any = false;
  while (!order_.empty() && order_.begin()->due <= upTo) {
    Timer t = *order_.begin();
    order_.erase(order_.begin());
    auto it = timers_.find(t.id);
    Task fn = std::move(it->second.second);
    timers_.erase(it);
    // The task sees its own due time as nowMs.
    if (mode_ == Mode::Simulated && t.due > simMs_) simMs_ = t.due;
    fn();
    any = true;
    // Work posted by a timer runs before the next timer.
    while (!posted_.empty()) {
      auto batch = std::move(posted_);
      posted_.clear();
      for (auto& task : batch) task();
    }
  }
  return any;
}

bool Loop::runReady() {
  bool any = false;
  while (!posted_.empty()) {
    // Moved out first, since a task may post more while the batch is being walked; the outer loop
    // picks those up.
    auto batch = std::move(posted_);
    posted_.clear();
    for (auto& task : batch) task();
    any = true;
  }
  any |= fireDue(nowMs());
  return any;
}

// In real mode this does not wait: timers due by the target fire early.
void Loop::advance(std::int64_t ms) {
  std::int64_t target = nowMs() + std::max<std::int64_t>(ms, 0);
  runReady();
  fireDue(target);
  // The maximum keeps the clock from going back when a task has itself advanced further.
  if (mode_ == Mode::Simulated) simMs_ = std::max(simMs_, target);
  runReady();
}

std::int64_t Loop::msUntilNextTimer() const {
  if (order_.empty()) return -1;
  return std::max<std::int64_t>(order_.begin()->due - nowMs(), 0);
}

void Loop::addSource(IoSource* source) { sources_.push_back(source); }

void Loop::removeSource(IoSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

// Walks a copy because a poll may add or remove sources; the lookup skips one removed meanwhile,
// whose object may be gone. The wait is shared out: 10 ms over 3 sources gives 3 each.
bool Loop::pollSources(int waitMs) {
  bool any = false;
  auto snapshot = sources_;
  int each = snapshot.empty() ? 0 : std::max(0, waitMs / static_cast<int>(snapshot.size()));
  for (IoSource* s : snapshot)
    if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) any |= s->poll(each);
  if (snapshot.empty() && waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
  return any;
}

bool Loop::sourcesBusy() const {
  return std::any_of(sources_.begin(), sources_.end(), [](IoSource* s) { return s->busy(); });
}

// pred is tested at least once, even with a timeout of 0. The deadline follows the real clock in
// both modes.
bool Loop::runUntil(const std::function<bool()>& pred, int realTimeoutMs) {
  std::int64_t deadline = steadyMs() + realTimeoutMs;
  while (true) {
    runReady();
    if (pred()) return true;
    if (steadyMs() >= deadline) return false;
    pollSources(5);
  }
}

void Loop::run() {
  while (!quit_) {
    runReady();
    if (quit_) break;
    std::int64_t wait = msUntilNextTimer();
    if (!posted_.empty()) wait = 0;
    // No timer (-1) and one 250 ms away both give 10; one 4 ms away gives 4.
    if (wait < 0 || wait > 10) wait = 10;
    pollSources(static_cast<int>(wait));
  }
}

TimerId TimerScope::after(std::int64_t ms, Task fn) {
  // Forget ids that have fired so the set does not grow for good.
  for (auto it = ids_.begin(); it != ids_.end();) it = loop_->pending(*it) ? std::next(it) : ids_.erase(it);
  TimerId id = loop_->after(ms, std::move(fn));
  ids_.insert(id);
  return id;
}

bool TimerScope::cancel(TimerId id) {
  ids_.erase(id);
  return loop_->cancel(id);
}

// Ids that have already fired may still be in the set; the loop just returns false for them.
void TimerScope::cancelAll() {
  for (TimerId id : ids_) loop_->cancel(id);
  ids_.clear();
}

}  // namespace plat
