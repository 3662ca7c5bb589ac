#pragma once
// The word holder across the top of the keyboard, its check button and the hint lamp.
#include <functional>
#include <memory>
#include <vector>

#include "core/board/board_context.hpp"
#include "core/board/syl_tile.hpp"

namespace core {

class checkButton : public plat::Widget {
 public:
  checkButton(BoardContext& ctx, double x, double y, double width, double height);

  plat::Image* checkOff = nullptr;
  plat::Image* checkOn = nullptr;

  // Fades checkOn in and wiggles it; cancels a fade-out still running.
  void turnOn();
  // Fades checkOn out; cancels a fade-in still running.
  void turnOff();
  // fn hears presses of the lit button: a touch that begins on checkOn and ends on it. A touch
  // that a key took when it began is never one, even when the key has moved away by its end.
  void setTapListener(std::function<void()> fn);
  void removeTapListener();
  bool hasTapListener() const { return listener_ != 0; }
  // Between turnOn and turnOff.
  bool isLit() const { return lit_; }
  plat::Group* getDisplay() { return this; }
  void setDisplayX(double x) { setX(x); }
  void removeDisp() { removeSelf(); }

 private:
  void wiggle();
  BoardContext& ctx_;
  plat::TransitionId fade_ = 0;
  plat::TimerId wiggleTimer_ = 0;
  std::vector<plat::TransitionId> wiggles_;
  plat::ListenerId listener_ = 0;
  bool lit_ = false;
  bool pressed_ = false;
};

class hintButton : public plat::Widget {
 public:
  hintButton(BoardContext& ctx, double x, double y, double width, double height);

  plat::Image* offLamp = nullptr;
  plat::Image* onLamp = nullptr;
  plat::Image* lights = nullptr;
  bool isOn = false;
  plat::TransitionId lightAnim = 0;

  void turnOn();
  void turnOff();
  void hide();
  void show();
  // fn hears presses on onLamp (a touch that begins and ends on it), only while it is visible.
  void setTapListener(std::function<void(const plat::TouchEvent&)> fn);
  void removeTapListener();
  void animationLight();
  plat::Group* getDisplay() { return this; }

 private:
  void cancelFades();
  BoardContext& ctx_;
  std::vector<plat::TransitionId> fades_;
  plat::ListenerId listener_ = 0;
  bool pressed_ = false;
};

class SylsHolder {
 public:
  // A band of width x height at (x, y) of the keyboard's group; keys of keyWidth x keyHeight.
  SylsHolder(BoardContext& ctx, plat::Group& kbGroup, double x, double y, double width, double height,
             double keyWidth, double keyHeight);

  plat::Group* disp = nullptr;
  plat::Rect* bg = nullptr;
  std::vector<std::shared_ptr<SylTile>> tiles;
  bool demoMode = false;
  checkButton* check = nullptr;
  hintButton* hintsButton = nullptr;
  const double keyWidth, keyHeight;
  static constexpr double kGap = 5;

  void setOnCheckTapped(std::function<void()> fn) { check->setTapListener(std::move(fn)); }
  void removeCheckTapped() { check->removeTapListener(); }
  void setOnHintTapped(std::function<void(const plat::TouchEvent&)> fn) { hintsButton->setTapListener(std::move(fn)); }
  void removeHintTapped() { hintsButton->removeTapListener(); }

  void addTile(const std::shared_ptr<SylTile>& key);
  void removeTile(const std::shared_ptr<SylTile>& key);
  void updateLocations();
  void removeCurrentTiles();
  void dropCurrentTiles(bool turnOffCheck);
  void showWrong();
  plat::Group* getDisplay() { return disp; }
  // Where key i (from 1) of the present row stands.
  double slotX(std::size_t i) const;
  // The widest key for which four keys in a row stay clear of the check button and the lamp
  // in a band of that width and height.
  static double maxKeyWidth(double width, double height);
  // Side and centre x of the check button in such a band (the lamp sits at -x).
  static double checkSize(double height) { return 1.05 * height; }
  static double checkX(double width, double height) { return width / 2 - checkSize(height) / 2 - 10; }
  double height() const { return height_; }

 private:
  BoardContext& ctx_;
  double height_;
};

}  // namespace core
