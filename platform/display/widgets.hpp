#pragma once
// UI widgets: buttons with image or shape states, a scrolling table view and a two-image toggle.
// Each is a display group whose origin is its centre. Callbacks are called with copies, so a
// callback may remove its own widget.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/json.hpp"
#include "platform/display/stage.hpp"

namespace plat {

// ---- Button

struct ButtonOptions {
  std::string id;
  double width = 200, height = 80;
  // Images (defaultFile given): the over image shows while pressed; without one the default image
  // dims to overAlpha. Shapes (no defaultFile): a rectangle, rounded when cornerRadius > 0, or a
  // circle of diameter width.
  std::string defaultFile, overFile;
  BaseDir dir = BaseDir::Resources;
  bool circle = false;
  double cornerRadius = 10;
  Color fillDefault{0.3, 0.5, 0.55, 1}, fillOver{0.3, 0.5, 0.55, 1.0 / 3};
  Color strokeDefault{0, 0, 0, 0}, strokeOver{0, 0, 0, 0};
  double strokeWidth = 0;
  double overAlpha = 0.7;
  std::string label;
  std::string font = "Aljazeera";
  double fontSize = 40;
  Color labelDefault{1, 1, 1, 1}, labelOver{1, 1, 1, 0.8};
};

// A light rounded button with a dark label, as the demonstrations use.
ButtonOptions lightButtonOptions(std::string id, std::string label, double width, double height, double fontSize);

// A touch that begins on the button presses it (pressed look, onPress); the look follows the
// finger in and out; lifting it on the button releases it (onRelease). A disabled button lets
// touches pass.
class Button : public Widget {
 public:
  using Callback = std::function<void(Button&, const TouchEvent&)>;
  Button(Stage& stage, ButtonOptions options);

  const std::string& id() const { return options_.id; }
  // Fields a caller attaches (a dialog's buttonIndex, buttonName).
  Json data = Json::object();
  Callback onPress, onRelease;

  void setLabel(std::string text);
  const std::string& label() const { return options_.label; }
  Text* labelText() const { return label_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  bool pressed() const { return pressed_; }

 private:
  bool onTouch(const TouchEvent& e);
  void look(bool over);
  bool inside(double x, double y) const;

  ButtonOptions options_;
  Shape* shape_ = nullptr;
  Image* defaultImage_ = nullptr;
  Image* overImage_ = nullptr;
  Text* label_ = nullptr;
  bool enabled_ = true;
  bool pressed_ = false;
};

// ---- Two-image toggle

class ToggleButton : public Widget {
 public:
  ToggleButton(Stage& stage, double width, double height, std::string onFile, std::string offFile, bool state,
               BaseDir dir = BaseDir::Resources);
  bool state() const { return state_; }
  void setState(bool on);
  void toggle() { setState(!state_); }
  // A tap flips the state, then calls this with the new state.
  std::function<void(bool)> onToggle;

 private:
  Image* on_;
  Image* off_;
  bool state_;
};

// ---- Table view

class TableView;

struct TableRowOptions {
  double rowHeight = 80;
  Color rowColorDefault{1, 1, 1, 0}, rowColorOver{1, 1, 1, 0.15};
  Color lineColor{0, 0, 0, 0};  // a separator line under the row; alpha 0: none
  Json params = Json::object();
};

struct TableRow {
  int index = 0;       // from 1
  double top = 0;      // in the list, from the first row's top
  double height = 0;
  double width = 0;
  Json params;
  Color colorDefault, colorOver;
  Color lineColor;
  // While drawn: the row's group, origin at the row's top-left corner (width x height).
  Group* view = nullptr;
  Rect* background = nullptr;
};

struct RowRenderEvent {
  TableView& table;
  TableRow& row;
};

// phase: "press" (held still for a moment), "tap" (lifted before that), "release" (lifted after a
// press), "cancelled" (a pressed row whose touch turned into a drag or was cancelled). One touch
// gives at most one of "tap" and "release", and neither once it has become a drag.
struct RowTouchEvent {
  std::string phase;
  TableView& table;
  TableRow& row;
  TouchEvent touch;
};

struct TableViewOptions {
  double x = 400, y = 400;  // centre
  double width = 800, height = 800;
  Color backgroundColor{0, 0, 0, 0};
  bool bounce = true;                 // drags may pass the ends and spring back
  std::int64_t pressDelayMs = 110;    // still for this long: "press"
  double dragSlop = 10;               // moved further than this: a drag
  std::function<void(RowRenderEvent&)> onRowRender;
  std::function<void(RowTouchEvent&)> onRowTouch;
};

class TableView : public Widget {
 public:
  static constexpr std::int64_t kTickMs = 16;

  TableView(Stage& stage, TableViewOptions options);

  void insertRow(TableRowOptions row);
  void deleteAllRows();
  // Draws every row in view again (each gets onRowRender anew).
  void reloadData();
  int numRows() const { return static_cast<int>(rows_.size()); }
  // Index from 1; null when out of range.
  TableRow* row(int index) const;
  // How far the list is scrolled (0: first row at the top; may pass the ends while bouncing).
  double scrollY() const { return scrollY_; }
  double maxScroll() const;
  // Brings the row's top to the top of the view (as far as the list allows) over timeMs.
  void scrollToIndex(int index, std::int64_t timeMs = 400, std::function<void()> onComplete = {});
  void scrollToY(double y, std::int64_t timeMs = 400, std::function<void()> onComplete = {});
  bool scrolling() const { return anim_.active; }
  // Rows drawn now, by index.
  std::vector<int> renderedRows() const;
  // How many times rows were drawn (tests).
  int renders() const { return renders_; }
  double viewWidth() const { return options_.width; }
  double viewHeight() const { return options_.height; }

 private:
  struct Anim {
    bool active = false;
    double from = 0, to = 0;
    std::int64_t start = 0, time = 0;
    Easing easing = Easing::OutQuad;
    std::function<void()> done;
    TimerId timer = 0;
  };
  struct TouchState {
    bool active = false;
    int id = 0;
    int rowIndex = 0;  // 0: none
    double startY = 0, startScroll = 0;
    bool pressed = false, dragging = false, stoppedMotion = false;
    TimerId pressTimer = 0;
    double lastY = 0, prevY = 0;
    std::int64_t lastMs = 0, prevMs = 0;
  };
  bool onTouch(const TouchEvent& e);
  int rowAt(double localY) const;
  void setScroll(double y);
  void updateRows();
  void render(TableRow& r);
  void unrender(TableRow& r);
  void highlight(int index, bool on);
  void fire(const char* phase, int index, const TouchEvent& e);
  void animate(double to, std::int64_t ms, Easing easing, std::function<void()> done);
  void tick();
  void stopAnim();
  void settle(double velocity);

  TableViewOptions options_;
  Rect* background_ = nullptr;
  Group* content_ = nullptr;
  std::vector<std::shared_ptr<TableRow>> rows_;
  double total_ = 0;
  double scrollY_ = 0;
  Anim anim_;
  TouchState touch_;
  int renders_ = 0;
  bool updating_ = false;
  bool again_ = false;
};

}  // namespace plat
