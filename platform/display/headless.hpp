#pragma once
// The test driver of the headless backend: time, input and application events as plain inputs,
// objects found by name (the simulated clock of plat::Loop).
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/display/stage.hpp"

namespace plat {

class HeadlessDriver {
 public:
  // A frame every 33 ms of simulated time: transitions step at frames, timers at their own times.
  static constexpr std::int64_t kFrameMs = 33;

  explicit HeadlessDriver(Stage& stage) : stage_(&stage) {}
  Stage& stage() const { return *stage_; }

  // Moves the clock forward, stepping frames on the way and one at the end.
  void advance(std::int64_t ms);
  // Runs what is ready now (posted work, due timers) and steps a frame, without moving the clock.
  void settle();

  // The topmost object with the name that would take a hit; nullptr when none.
  DisplayObject* find(const std::string& name) const;
  // A touch at the centre of the named object ("began" then "ended" at once). False when no
  // such object takes hits.
  bool tap(const std::string& name);
  void tapAt(double x, double y);
  // Touch sequences in content coordinates.
  void touchBegin(double x, double y, int id = 0);
  void touchMove(double x, double y, int id = 0);
  void touchEnd(double x, double y, int id = 0);
  void touchCancel(double x, double y, int id = 0);
  // From (x1, y1) to (x2, y2) over ms, one "moved" a frame.
  void drag(double x1, double y1, double x2, double y2, std::int64_t ms, int id = 0);

  void back();
  void appEvent(AppEvent e);

  bool screenshot(const std::filesystem::path& path);

  // Real network on the simulated clock: at every frame, requests in flight get up to ms of real
  // time to answer before the clock moves on, so a fast server's answers land at the same
  // simulated moment in every run. 0 (the default): sources are not polled.
  void setNetworkWait(int ms) { networkWaitMs_ = ms; }

 private:
  void pollNetwork();
  int networkWaitMs_ = 0;
  void send(TouchPhase phase, double x, double y, int id);
  Stage* stage_;
};

}  // namespace plat
