#pragma once
// Tweened transitions of display-object properties, stepped by the stage at every frame on the
// loop's clock. A transition of a removed or destroyed object stops silently: its completion is
// never called.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/loop.hpp"
#include "platform/display/display.hpp"

namespace plat {

enum class Easing {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InElastic, OutElastic, InOutElastic,
};

// Progress at t (0..1) of the time; 0 at 0 and 1 at 1.
double ease(Easing easing, double t);

struct Tween {
  std::int64_t time = 500;
  std::int64_t delay = 0;
  Easing easing = Easing::Linear;
  // Targets are added to the values the object has when the transition starts.
  bool delta = false;
  // Runs this many times; 0 or less: for ever.
  int iterations = 1;
  std::optional<double> x{}, y{}, alpha{}, rotation{}, xScale{}, yScale{}, width{}, height{};
  std::function<void()> onComplete{};
};

using TransitionId = std::uint64_t;

class Transitions {
 public:
  explicit Transitions(Loop& loop) : loop_(&loop) {}
  Transitions(const Transitions&) = delete;
  Transitions& operator=(const Transitions&) = delete;

  // From the object's values to the targets. 0 when the object is removed or not owned by a
  // shared_ptr (not in a display tree).
  TransitionId to(DisplayObject* obj, Tween tween);
  // The object takes the given values at once and moves back to the values it had.
  TransitionId from(DisplayObject* obj, Tween tween);

  bool cancel(TransitionId id);
  // Every transition of the object; returns how many. Completions are not called.
  int cancelAll(DisplayObject* obj);
  void cancelEverything();

  bool active(TransitionId id) const;
  // Transitions still running (removed objects' ones may linger until the next step).
  std::size_t count() const { return items_.size(); }
  bool busy() const { return !items_.empty(); }

  // Moves every transition to the loop's present time and runs the completions that are due.
  void step();

 private:
  enum Prop { PX, PY, PAlpha, PRotation, PXScale, PYScale, PWidth, PHeight, PCount };
  struct Item {
    TransitionId id;
    std::weak_ptr<DisplayObject> target;
    std::int64_t start;
    Tween tween;
    bool from = false;
    bool begun = false;
    int done = 0;  // iterations finished
    bool has[PCount] = {};
    double begin[PCount] = {};
    double end[PCount] = {};
    bool cancelled = false;
  };
  static double get(const DisplayObject& o, int p);
  static void set(DisplayObject& o, int p, double v);
  static void targets(const Tween& t, bool has[PCount], double val[PCount]);
  TransitionId add(DisplayObject* obj, Tween tween, bool from);
  // Moves a finished transition to completing_, where it waits for its completion.
  void finish(TransitionId id);

  Loop* loop_;
  TransitionId nextId_ = 1;
  std::vector<std::shared_ptr<Item>> items_;
  // Finished in the present step; their completions run after every transition has stepped.
  std::vector<std::shared_ptr<Item>> completing_;
};

}  // namespace plat
