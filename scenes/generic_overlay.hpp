#pragma once
// The game's message dialog: a modal panel over the current screen with an optional title bar, an
// optional body, up to three buttons and a close icon. Callers show it with showDialog and learn
// the pressed button through onComplete; the dialog hides itself 50 ms after a button release, a
// touch on the close icon or the back key (when closeable).
//
// Named objects (for tests and scripts: `tap NAME`):
//   "dialogBackdrop"  the dimmed full screen behind the panel (takes every touch, closes nothing)
//   "dialogShadow", "dialogPanel"        the panel's shadow and the panel (w x h)
//   "dialogTitleBar", "dialogTitle"      the title bar and its text (only with a title)
//   "dialogBody"                         the body text (only with a body)
//   "dialogPositive", "dialogNegative", "dialogNeutral"   the buttons (ids "positive", ...)
//   "dialogClose"                        the close icon (takes touches once it fades in, 1,000 ms)
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/board/sounds.hpp"
#include "platform/display/scenes.hpp"
#include "platform/display/widgets.hpp"

namespace scenes {

// What onComplete receives: the released button (valid only during the call) and the touch.
struct ButtonReleaseEvent {
  plat::Button* target = nullptr;  // data holds "buttonIndex" (1, 2, 3) and "buttonName" (its label)
  plat::TouchEvent touch{};
  int buttonIndex() const;
  std::string buttonName() const;
};

// The dialog's parameters; every field may be left out.
struct DialogParams {
  std::optional<std::string> title;        // given, even empty: a title bar
  std::optional<std::string> messageBody;  // "\n" breaks a line
  std::optional<std::string> positiveText, negativeText, neutralText;
  // Called at once on a button release, before the dialog hides, with the button's id.
  std::function<void(const std::string& id, const ButtonReleaseEvent&)> onComplete;
  std::optional<bool> closeable;  // whether the back key closes it; absent: true
  // Count the first or second column as present; nothing is drawn for them.
  bool positiveImage = false, negativeImage = false;
};

class generic_overlay : public plat::Scene {
 public:
  static constexpr const char* kName = "generic_overlay";
  static constexpr double w = 680;
  static constexpr std::int64_t kHideDelayMs = 50;
  static constexpr std::int64_t kBackdropDelayMs = 400, kBackdropFadeMs = 300;
  static constexpr std::int64_t kCloseDelayMs = 1000, kCloseFadeMs = 100;

  explicit generic_overlay(core::Sounds& sounds) : sounds_(sounds) {}

  // Copies the record and works out the dialog's state from it.
  void setParams(const DialogParams& params);
  // Horizontal centre, from the panel's left edge, of column c (from 0) of n equal columns.
  static double centerOfColumn(int c, int n);

  int numOfButtons() const { return numOfButtons_; }
  double buttonWidth() const { return buttonWidth_; }
  double h() const { return h_; }
  bool closeable() const { return closeable_; }
  // A hide is on its way; buttons, the close icon and the back key do nothing more.
  bool closing() const { return closing_; }

 protected:
  void create(const plat::SceneEvent& ev) override;
  void show(const plat::SceneEvent& ev) override;
  void hide(const plat::SceneEvent& ev) override;

 private:
  void addButton(plat::Group& box, const std::string& id, const std::string& name, int index,
                 const std::string& label);
  void closeSoon();

  core::Sounds& sounds_;
  DialogParams params_;
  int numOfButtons_ = 0;
  double buttonWidth_ = 0;
  double h_ = 100;
  bool closeable_ = true;
  bool closing_ = false;
  plat::Rect* backdrop_ = nullptr;
  std::vector<plat::Button*> buttons_;
};

// Registers the dialog under "generic_overlay".
void registerGenericOverlay(plat::SceneManager& manager, core::Sounds& sounds);
// Shows it as a modal overlay with these parameters; false when the manager refuses. With `over`
// it opens only over that screen (see plat::OverlayOptions::over).
bool showDialog(plat::SceneManager& manager, DialogParams params, plat::SceneInstance over = 0);

}  // namespace scenes
