#pragma once
// The game's shell: the composition root that makes the application context, the start-up steps,
// the application events with the entrance advert, the one back-key chain, the notification
// handler with the update prompt, and the region flag.
//
// Start-up runs in the constructor; the platform's "applicationStart" follows (the backend or the
// test sends it).
#include <memory>
#include <optional>
#include <string>

#include "comm/base/analytics.hpp"
#include "comm/base/datasaver.hpp"
#include "comm/base/device.hpp"
#include "core/model/app_settings.hpp"
#include "platform/base/event_bus.hpp"
#include "platform/display/native.hpp"
#include "platform/display/notifications.hpp"
#include "scenes/app_context.hpp"

namespace scenes {

class notifications_handler {
 public:
  explicit notifications_handler(AppContext& ctx) : ctx_(ctx) {}

  // Routes a payload by its "type"; the application state changes nothing.
  void handleMsg(const plat::Json& payload, const std::string& applicationState);
  // Push registration on an iOS device that is not the simulator; elsewhere nothing.
  void requestUserPermission();
  void permissionObtained(const std::string& token);
  void obtainPermissionIfAlreadyGranted();
  // One notification event as the platform reports it.
  void onNotification(const plat::Json& event);

  // The installed release number: Android's version code, iOS's version read as a number, else 0.
  std::optional<double> installedRelease() const;

 private:
  void updatePrompt(const plat::Json& payload);
  AppContext& ctx_;
};

// The region flag: true when the network country is known and is neither 425 (iOS) nor "il".
bool notilFor(bool isiOS, const std::optional<plat::Json>& country);

// A release number as a number or a text that reads wholly as one; else none.
std::optional<double> readNumber(const plat::Json* v);

class GameApp {
 public:
  static constexpr const char* kFirstScene = "scene_splash";

  GameApp(plat::Stage& stage, plat::Console& console, plat::Http& http, AppOptions options = {});
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  AppContext& context() { return *ctx_; }
  notifications_handler& notifications() { return notes_; }

  void checkStuff();

 private:
  void onAppEvent(const plat::Json& e);
  void onKey(const plat::Json& e);
  void entranceGate();
  void onReward();

  std::unique_ptr<AppContext> ctx_;
  notifications_handler notes_;
  plat::EventBus::Subscription appEvents_, keys_, notificationEvents_;
};

}  // namespace scenes
