#pragma once
// The one event loop. Timers, posted work and I/O completions all run here, one at a time, never
// inside the call that caused them. The clock is simulated in tests (time moves only by advance)
// and real in the programs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace plat {

using Task = std::function<void()>;
using TimerId = std::uint64_t;

// Something the loop polls for completions (the HTTP client, a backend's input).
class IoSource {
 public:
  virtual ~IoSource() = default;
  // Wait at most waitMs for activity and deliver what is ready (through Loop::post or directly:
  // this runs on the loop's thread between tasks). Returns true when it did anything.
  virtual bool poll(int waitMs) = 0;
  // True while work is outstanding (requests in flight).
  virtual bool busy() const = 0;
};

class Loop {
 public:
  enum class Mode { Simulated, Real };
  explicit Loop(Mode mode = Mode::Simulated);
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  Mode mode() const { return mode_; }

  // Milliseconds since the loop was made.
  std::int64_t nowMs() const;
  // Wall clock, seconds since the epoch with fractions; settable and may go backwards.
  double wallSeconds() const;
  // Whole seconds of the wall clock (floor), as stores keep them.
  std::int64_t wallSecondsWhole() const;
  void setWallSeconds(double seconds);

  // One-shot timer; timers due at the same moment fire in creation order. ms < 0 counts as 0.
  TimerId after(std::int64_t ms, Task fn);
  bool cancel(TimerId id);
  bool pending(TimerId id) const;

  // Runs on a later turn of the loop, before timers that come due at that turn.
  void post(Task fn);

  // Runs posted work and the timers that are due now. Returns true when it ran anything.
  bool runReady();
  // Simulated mode: moves the clock forward by ms, firing timers at their due times in order.
  void advance(std::int64_t ms);
  // Milliseconds until the next timer, or -1 when none.
  std::int64_t msUntilNextTimer() const;

  void addSource(IoSource* source);
  void removeSource(IoSource* source);
  // Polls every source once; waits at most waitMs in total.
  bool pollSources(int waitMs);
  bool sourcesBusy() const;

  // Pumps posted work and I/O (the simulated clock stays where it is) until pred holds or
  // realTimeoutMs of real time pass. For tests that wait on a loopback server.
  bool runUntil(const std::function<bool()>& pred, int realTimeoutMs = 5000);

  // Real mode: runs until quit().
  void run();
  void quit() { quit_ = true; }
  bool quitting() const { return quit_; }

 private:
  struct Timer {
    std::int64_t due;
    TimerId id;
    bool operator<(const Timer& o) const { return due != o.due ? due < o.due : id < o.id; }
  };
  std::int64_t realMs() const;
  bool fireDue(std::int64_t upTo);

  Mode mode_;
  std::int64_t simMs_ = 0;
  std::int64_t startRealMs_;
  double wallOffset_ = 0;  // added to the system clock (real) or to the start time (simulated)
  double simWallStart_;
  TimerId nextId_ = 1;
  std::set<Timer> order_;
  std::map<TimerId, std::pair<std::int64_t, Task>> timers_;
  std::vector<Task> posted_;
  std::vector<IoSource*> sources_;
  bool quit_ = false;
};

// Timers that belong to a scope (a widget, a screen, the app): when the scope goes, its timers go.
class TimerScope {
 public:
  explicit TimerScope(Loop& loop) : loop_(&loop) {}
  ~TimerScope() { cancelAll(); }
  TimerScope(const TimerScope&) = delete;
  TimerScope& operator=(const TimerScope&) = delete;

  TimerId after(std::int64_t ms, Task fn);
  bool cancel(TimerId id);
  void cancelAll();
  bool pending(TimerId id) const { return loop_->pending(id); }
  Loop& loop() const { return *loop_; }

 private:
  Loop* loop_;
  std::set<TimerId> ids_;
};

}  // namespace plat
