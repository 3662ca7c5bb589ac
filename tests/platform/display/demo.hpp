#pragma once
// A small demonstration built only from platform pieces, kept as a test fixture: shapes, Arabic
// texts, a tappable tile that animates, a spinning glow. The back key quits.
#include <memory>

#include "platform/base/event_bus.hpp"
#include "platform/display/stage.hpp"

namespace plat {

class Demo {
 public:
  explicit Demo(Stage& stage) : Demo(stage, stage.root(), true) {}
  // Builds into parent (a scene's view, say); with backQuits the back key quits the app.
  Demo(Stage& stage, Group& parent, bool backQuits);
  Demo(const Demo&) = delete;
  Demo& operator=(const Demo&) = delete;
  int taps() const { return taps_; }

 private:
  void tapped();

  Stage* stage_;
  Group* tile_ = nullptr;
  Text* counter_ = nullptr;
  SoundId click_ = 0;
  int taps_ = 0;
  EventBus::Subscription keySub_;
};

}  // namespace plat
