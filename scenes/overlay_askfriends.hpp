#pragma once
// The ask-friends overlay: the puzzle on screen ("Q.png", saved by the play screen just before)
// shared to a social app so that friends can help. Opened modal, no effect, over the play screen;
// parameter `closeable` only (values {"closeable": bool}, absent: true). The share image "Q5.png"
// (450 pixels wide) is written 200 ms after the overlay has shown; a share before then sends
// "Q.png". The first three rewarded shares ever pay 3 coins each, 3,000 ms later, on the app's
// timers. The overlay stays open after a share.
//
// Named objects: "askFriendsBackdrop", "askFriendsPanel", "askFriendsTitleBar", "askFriendsTitle",
// "askFriendsPicture", "askFriendsClose", "askFriends_facebook", "askFriends_instagram",
// "askFriends_twitter", "askFriends_whatsapp" (not on iOS).
#include <cstdint>

#include "scenes/share_overlay.hpp"

namespace scenes {

class overlay_askfriends : public ShareOverlay {
 public:
  static constexpr const char* kName = "overlay_askfriends";
  static constexpr std::int64_t kCopyDelayMs = 100, kSaveDelayMs = 100;
  static constexpr std::int64_t kPayDelayMs = 3000;
  static constexpr int kAward = 3, kRewardedShares = 3;

  explicit overlay_askfriends(AppContext& ctx) : ShareOverlay(ctx, "askFriends", "OpenedAskFriendsOverlay") {}

  // "Q5.png" of this showing has been written.
  bool shareImageReady() const { return q5Ready_; }

 protected:
  void create(const plat::SceneEvent& ev) override;
  void show(const plat::SceneEvent& ev) override;

 private:
  void makeShareImage();
  void shareTo(const std::string& network);
  bool q5Ready_ = false;
};

}  // namespace scenes
