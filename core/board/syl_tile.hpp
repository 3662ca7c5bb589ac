#pragma once
// One syllable key and the tutorial's pointing finger.
#include <string>
#include <vector>

#include "platform/display/stage.hpp"

namespace core {

using Syllable = std::vector<std::string>;

class SylTile {
 public:
  // A key at (x, y) of parent, of that size; home (x, y). syl is the record's own array.
  SylTile(plat::Stage& stage, plat::Group& parent, const Syllable& syl, double x, double y, double width,
          double height);
  ~SylTile();
  SylTile(const SylTile&) = delete;
  SylTile& operator=(const SylTile&) = delete;

  const Syllable& syl;
  const std::string sylStr;
  const std::string sylStrTrim;
  const double origX, origY;
  std::string status = "inkb";
  bool touchEnabled = true;

  // Null once the key has left the board.
  plat::Group* getDisplayObject() const { return displayGroup_; }
  double getX() const;
  double getY() const;
  void setX(double x);
  void setY(double y);

  // A move replaces the key's running moves and shakes.
  void moveTo(double x, double y, std::int64_t ms, plat::Easing easing);
  // Two shakes around (x, y), where the key is meant to stand.
  void shake(double x, double y);
  void cancelMoves();
  // Every transition of the key (moves, shakes, fades).
  void cancelTransitions();
  void fadeTo(double alpha, std::int64_t ms, std::int64_t delay);
  // Takes the key off the board.
  void removeDisplay();

 private:
  plat::Stage& stage_;
  plat::Group* displayGroup_ = nullptr;
  std::vector<plat::TransitionId> moves_;
};

// Two pictures of a pointing hand; while `off` is transparent, `on` shows: the press.
class Finger : public plat::Group {
 public:
  // x and y are not used: the keyboard places the finger.
  Finger(plat::Stage& stage, double x, double y, double size);
  plat::Image* on = nullptr;
  plat::Image* off = nullptr;
  // 10 presses, one every 2200 ms; a new call adds a new series.
  void animate();

 private:
  plat::Stage& stage_;
};

}  // namespace core
