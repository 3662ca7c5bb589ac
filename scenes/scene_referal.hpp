#pragma once
// The gift screen: the player's own referral code, sent to a friend (SMS on iOS, the system share
// panel elsewhere), and a field to claim a friend's code for 10 coins. No parameters; the back
// button and the back key go to the main menu. Registration of the own code runs at every
// showing. Server answers that arrive after the screen has gone still store what they carry; the
// screen is touched only while it is shown.
//
// Named objects: "referalHeader", "referalTitle", "referalBack" (150 x 150 tap square),
// "referalIntro", "referalCode" (hidden until the first send of a visit), "referalStatus",
// "referalSms", "referalPrompt", "referalField" (the native entry field).
#include <cstdint>
#include <string>

#include "platform/display/native.hpp"
#include "platform/display/scenes.hpp"
#include "scenes/app_context.hpp"

namespace scenes {

class scene_referal : public plat::Scene {
 public:
  static constexpr const char* kName = "scene_referal";
  static constexpr double kLift = 500;

  explicit scene_referal(AppContext& ctx) : ctx_(ctx) {}

  // "( " + the text of the stored status + " )".
  std::string getStatusMsg() const;
  const std::string& referalCode() const { return referalCode_; }

 protected:
  void create(const plat::SceneEvent& ev) override;
  void show(const plat::SceneEvent& ev) override;
  void hide(const plat::SceneEvent& ev) override;

 private:
  void createUI();
  void createBackButton(plat::Group& group, double x, double y);
  void udpateUserMsg();
  void registerMyCode();
  void sendMyCode();
  void sendFriendCode(const std::string& text);
  void textListener(const plat::TextFieldEvent& e);
  void alert(const std::string& title, const std::string& message, std::function<void()> onClose = {});
  // The field emptied, when this screen (of that instance) still shows it.
  static void clearField(AppContext& ctx, plat::SceneInstance inst);

  AppContext& ctx_;
  std::string referalCode_;
  bool sentFriendCode_ = false;
  bool textMovedUp_ = false;
  plat::Group* content_ = nullptr;
  plat::Text* code_ = nullptr;
  plat::Text* status_ = nullptr;
  double statusRoom_ = 0;
  plat::TextField* field_ = nullptr;
};

}  // namespace scenes
