/*
 * Delivers named events to listeners in the order they were added. The bus owns the entries, while
 * a Subscription has only weak pointers, so it may outlive the bus.
 */
#include "platform/base/event_bus.hpp"

#include <algorithm>

namespace plat {

// The entry is marked dead before it is erased, because a running dispatch may still hold it in
// its snapshot. A second reset finds empty pointers and does nothing.
void EventBus::Subscription::reset() {
  auto entry = entry_.lock();
  auto state = state_.lock();
  if (entry) entry->alive = false;
  if (entry && state) {
    auto& v = state->entries;
    v.erase(std::remove(v.begin(), v.end(), entry), v.end());
  }
  entry_.reset();
  state_.reset();
}

bool EventBus::Subscription::active() const {
  auto entry = entry_.lock();
  return entry && entry->alive;
}

EventBus::Subscription EventBus::listen(std::string name, std::function<void(const Json&)> fn) {
  auto entry = std::make_shared<Entry>(Entry{state_->nextId++, std::move(name), std::move(fn)});
  state_->entries.push_back(entry);
  // A caller that drops this at once removes the listener again.
  Subscription sub;
  sub.state_ = state_;
  sub.entry_ = entry;
  return sub;
}

void EventBus::dispatch(const std::string& name, const Json& event) {
  // A snapshot keeps the iteration safe; the alive flag skips listeners removed meanwhile.
  auto snapshot = state_->entries;
  for (auto& e : snapshot)
    if (e->alive && e->name == name) e->fn(event);
}

std::size_t EventBus::listenerCount(const std::string& name) const {
  return static_cast<std::size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                                [&](const auto& e) { return e->name == name; }));
}

}  // namespace plat
