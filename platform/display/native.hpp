#pragma once
// Stand-ins for the phone's native facilities: alerts with buttons, a single-line text field, SMS
// compose, opening URLs, quitting, the status bar, the app's version and the launch arguments.
// (Application and key events come from the Stage; notifications from notifications.hpp.)
//
// Alerts and the text field are drawn in the display list, so a screenshot shows them; in the
// window they take the mouse, and the window feeds the keyboard to typeText, backspace and submit
// while wantsKeyboard() is true. Headless, the driver answers them (answerAlert, typeText).
// Completions and field events arrive through the loop, never inside the call that caused them;
// a field that has been removed hears nothing more.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/build_config.hpp"
#include "platform/base/console.hpp"
#include "platform/base/json.hpp"
#include "platform/display/stage.hpp"
#include "platform/display/widgets.hpp"

namespace plat {

class ScriptRunner;

using AlertId = std::uint64_t;

struct AlertEvent {
  std::string action;  // "clicked" or "cancelled"
  int index = 0;       // the button clicked, from 1; 0 when cancelled
};

struct OpenAlert {
  AlertId id = 0;
  std::string title, message;
  std::vector<std::string> buttons;
};

class Native;

struct TextFieldEvent {
  std::string phase;  // "began", "editing", "ended", "submitted"
  std::string text;   // the field's text when the event happened
  std::string oldText, newCharacters;  // "editing"
  int numDeleted = 0;                  // "editing": code points taken away
};

// A single-line entry field. A tap on it gives it the keyboard ("began"); typing gives "editing";
// the return key gives "submitted" (the field keeps the keyboard); losing the keyboard gives
// "ended". setText changes the text without an event.
class TextField : public Widget {
 public:
  static constexpr std::size_t kMaxBytes = 1024;
  TextField(Stage& stage, Native& native, double width, double height);
  ~TextField() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  void setPlaceholder(std::string text);
  bool focused() const;
  std::function<void(const TextFieldEvent&)> listener;

 private:
  friend class Native;
  void redraw();
  Native* native_;
  std::string text_, placeholder_;
  Rect* box_ = nullptr;
  Text* shown_ = nullptr;
  Rect* caret_ = nullptr;
};

class Native {
 public:
  static constexpr std::size_t kMaxUrlBytes = 4096;

  Native(Stage& stage, Console& console, const BuildConfig& config);
  ~Native();
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;

  Stage& stage() const { return *stage_; }

  // ---- Alerts
  AlertId showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                    std::function<void(const AlertEvent&)> onComplete = {});
  // Closes it with "cancelled"; false when it is not open.
  bool cancelAlert(AlertId id);
  // Answers the topmost alert with button index (from 1); 0 cancels it. False when there is no
  // alert or no such button.
  bool answerAlert(int index);
  const std::vector<OpenAlert>& alerts() const { return alerts_; }
  // The back key belongs to an open alert, as on a phone: the app's back-key chain asks this first.
  // True when it cancelled the topmost alert.
  bool handleBackKey();

  // ---- Text field
  TextField* newTextField(Group& parent, double x, double y, double width, double height);
  // Gives the keyboard to a field ("began"), or takes it away with null ("ended").
  void setKeyboardFocus(TextField* field);
  TextField* keyboardFocus() const;
  bool wantsKeyboard() const { return keyboardFocus() != nullptr; }
  // Keyboard input for the field that has the keyboard; false when none has. Line breaks and
  // other control characters are dropped; the text stops at TextField::kMaxBytes.
  bool typeText(std::string_view utf8);
  bool backspace();
  bool submit();
  // The most recently made field still on screen (the driver types there when none has focus).
  TextField* lastField() const;

  // ---- Other facilities
  // Only http and https addresses open; anything else is refused (and printed). Opened ones are
  // recorded and printed, for nothing is really opened.
  bool openURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return urls_; }
  // A new SMS message with the body, for the player to send.
  void composeSms(const std::string& body);
  const std::vector<std::string>& smsBodies() const { return sms_; }
  // Ends the app: "applicationExit" and then the backend stops.
  void requestExit();
  bool exitRequested() const { return exitRequested_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
  bool statusBarHidden() const { return statusBarHidden_; }
  // "appVersion" of the build configuration.
  const std::string& appVersion() const { return version_; }
  // What the app was launched with: an object, with "notification" when a notification opened it.
  const Json& launchArgs() const { return launch_; }
  void setLaunchArgs(Json args) { launch_ = args.is_object() ? std::move(args) : Json::object(); }

 private:
  friend class TextField;
  struct AlertView;
  void closeAlert(std::size_t pos, AlertEvent ev);
  void fieldEvent(TextField& f, TextFieldEvent ev);
  void raise();

  Stage* stage_;
  Console* console_;
  std::string version_;
  TimerScope timers_;
  std::shared_ptr<Group> layer_;
  std::vector<OpenAlert> alerts_;
  std::vector<std::shared_ptr<AlertView>> views_;
  std::map<AlertId, std::shared_ptr<std::function<void(const AlertEvent&)>>> completions_;
  std::weak_ptr<DisplayObject> focus_;
  std::vector<std::weak_ptr<DisplayObject>> fields_;
  AlertId nextAlert_ = 1;
  std::vector<std::string> urls_, sms_;
  bool exitRequested_ = false;
  bool statusBarHidden_ = false;
  Json launch_ = Json::object();
};

// Script steps for `game --headless --script`:
//   type WORDS...    types the words (joined by one space) into the field with the keyboard, or
//                    into the topmost field when none has it
//   submit           the return key
//   alert N          answers the topmost alert with button N (from 1); "alert cancel" cancels it
void addNativeSteps(ScriptRunner& runner, Native& native);

}  // namespace plat
