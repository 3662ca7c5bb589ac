#pragma once
// The finished-pack overlay: the picture of a finished pack ("reache_" + N + ".png" in the
// documents folder) shared to a social app. Opened modal by the story play screen with the
// parameters {"levelReached": N, "closeable": bool (absent: true)}. While the network clock is
// synced a share pays 4 coins 8,000 ms later (app timers) and closes the overlay; once per showing.
//
// Named objects: "finishedPackBackdrop", "finishedPackPanel", "finishedPackTitleBar",
// "finishedPackTitle", "finishedPackPicture", "finishedPackAward", "finishedPackClose",
// "finishedPack_facebook", "finishedPack_instagram", "finishedPack_twitter".
#include <cstdint>

#include "scenes/share_overlay.hpp"

namespace scenes {

class overlay_finishedpack : public ShareOverlay {
 public:
  static constexpr const char* kName = "overlay_finishedpack";
  static constexpr std::int64_t kPayDelayMs = 8000;
  static constexpr int kAward = 4;

  explicit overlay_finishedpack(AppContext& ctx)
      : ShareOverlay(ctx, "finishedPack", "OpenedFinishedPackOverlay") {}

  std::int64_t levelReached() const { return levelReached_; }

 protected:
  void create(const plat::SceneEvent& ev) override;

 private:
  void shareTo(const std::string& network);
  std::int64_t levelReached_ = 0;
  bool paid_ = false;
};

}  // namespace scenes
