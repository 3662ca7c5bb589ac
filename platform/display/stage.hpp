#pragma once
// The stage: the content area and its root group, input dispatch, transitions, images, sound and
// the renderer. Both backends drive one: they feed it input and frames and show its image.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/event_bus.hpp"
#include "platform/base/files.hpp"
#include "platform/base/loop.hpp"
#include "platform/display/display.hpp"
#include "platform/display/image_cache.hpp"
#include "platform/display/renderer.hpp"
#include "platform/display/sound.hpp"
#include "platform/display/transition.hpp"

namespace plat {

enum class AppEvent { Start, Suspend, Resume, Exit };
// "applicationStart", "applicationSuspend", "applicationResume", "applicationExit".
const char* appEventName(AppEvent e);

class Stage : private DirtySink {
 public:
  static constexpr double kContentWidth = 800;
  // A touch that moves at most this far (content units) between "began" and "ended" is a tap.
  static constexpr double kTapSlop = 20;

  // pixelWidth x pixelHeight: the screen's size in pixels.
  Stage(Loop& loop, Files& files, Sound& sound, EventBus& events, int pixelWidth = 1080, int pixelHeight = 1920);
  ~Stage() override;
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  Loop& loop() const { return *loop_; }
  Files& files() const { return *files_; }
  Sound& sound() const { return *sound_; }
  EventBus& events() const { return *events_; }
  Transitions& transitions() { return transitions_; }
  // Timers of the app as a whole (screens and widgets keep their own scopes).
  TimerScope& appTimers() { return appTimers_; }
  ImageCache& images() { return images_; }

  double contentWidth() const { return kContentWidth; }
  double contentHeight() const { return kContentWidth * pixelHeight_ / pixelWidth_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

  Group& root() { return *root_; }

  // Convenience: an image of a file fitted to w x h (drawn empty when the file is missing).
  Image* newImage(Group& parent, const std::string& path, double w, double h, BaseDir dir = BaseDir::Resources);
  SoundId loadSound(const std::string& path, BaseDir dir = BaseDir::Resources);

  // ---- Input (content coordinates)
  // Objects under the point that take hits, front to back; a modal group stops the search.
  std::vector<DisplayObject*> hitTest(double x, double y);
  // A touch of one finger. "began" goes down the hits until a listener consumes it; that object
  // then keeps the touch until "ended" or "cancelled". A short touch is also a tap.
  void touch(TouchPhase phase, double x, double y, int id = 0);
  // Sends the rest of touch id to obj (nullptr: back to hit testing).
  void setFocus(DisplayObject* obj, int id = 0);
  DisplayObject* focus(int id = 0) const;
  // The back key and others: "key" on the event bus with keyName and phase "down"/"up".
  void key(const std::string& keyName, bool down);
  // "system" on the event bus with type.
  void appEvent(AppEvent e);
  // A request to close the app (the backend ends its loop).
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- Frames
  // Steps the transitions to the loop's present time.
  void frame();
  bool needsRedraw() const { return dirty_; }
  void setDirty() override { dirty_ = true; }
  // Redraws only when something changed (or when forced); true when it drew.
  bool redraw(bool force = false);
  Renderer& renderer();
  int redraws() const { return redraws_; }

  // ---- Saving images (PNG, full resolution, written atomically)
  bool saveScreen(const std::filesystem::path& path);
  bool saveObject(const DisplayObject& obj, const std::filesystem::path& path);

 private:
  struct Touch {
    double xStart = 0, yStart = 0;
    std::weak_ptr<DisplayObject> focus;
    bool tapPossible = true;
  };
  void dispatchTap(double x, double y);
  static bool atomicWrite(const std::filesystem::path& path, const std::function<bool(const std::string&)>& write);

  Loop* loop_;
  Files* files_;
  Sound* sound_;
  EventBus* events_;
  int pixelWidth_, pixelHeight_;
  Transitions transitions_;
  TimerScope appTimers_;
  ImageCache images_;
  std::shared_ptr<Group> root_;
  std::unique_ptr<Renderer> renderer_;
  std::map<int, Touch> touches_;
  bool dirty_ = true;
  bool quitRequested_ = false;
  int redraws_ = 0;
};

// A group with timers of its own, cancelled when it is removed from the tree or destroyed.
// Widgets build on it.
class Widget : public Group {
 public:
  explicit Widget(Stage& stage) : stage_(&stage), timers_(stage.loop()) {}
  Stage& stage() const { return *stage_; }
  TimerScope& timers() { return timers_; }

 protected:
  void onRemoved() override { timers_.cancelAll(); }

 private:
  Stage* stage_;
  TimerScope timers_;
};

}  // namespace plat
