#pragma once
// App-wide events by name. Listeners may be added or removed while an event is being dispatched:
// a listener added during a dispatch first hears the next one, a removed one is not called again.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/json.hpp"

namespace plat {

class EventBus {
  struct Entry {
    std::uint64_t id;
    std::string name;
    std::function<void(const Json&)> fn;
    bool alive = true;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    std::uint64_t nextId = 1;
  };

 public:
  // Unsubscribes when destroyed or reset.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& o) noexcept {
      if (this != &o) {
        reset();
        state_ = std::move(o.state_);
        entry_ = std::move(o.entry_);
      }
      return *this;
    }
    ~Subscription() { reset(); }
    void reset();
    bool active() const;

   private:
    friend class EventBus;
    std::weak_ptr<State> state_;
    std::weak_ptr<Entry> entry_;
  };

  EventBus() : state_(std::make_shared<State>()) {}
  [[nodiscard]] Subscription listen(std::string name, std::function<void(const Json&)> fn);
  void dispatch(const std::string& name, const Json& event = Json::object());
  std::size_t listenerCount(const std::string& name) const;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace plat
