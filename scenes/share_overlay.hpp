#pragma once
// What the two share overlays (ask friends, finished pack) have in common: the frame of the
// message dialog (dimmed backdrop, a 680-wide panel with a 140-high title bar, the close icon that
// takes touches from 1,000 ms on), a row of social-network buttons along the bottom, the back-key
// hook and the 50 ms hide. The panel keeps clear of the banner's band along the bottom; on a
// screen too short for it there (tablets) it is scaled down to fit.
//
// Named objects, after the overlay's prefix P ("askFriends", "finishedPack"): P + "Backdrop",
// P + "Panel", P + "TitleBar", P + "Title", P + "Close", and P + "_" + network for each button
// ("facebook", "instagram", "twitter", "whatsapp").
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/scenes.hpp"
#include "platform/display/widgets.hpp"
#include "scenes/app_context.hpp"

namespace scenes {

class ShareOverlay : public plat::Scene {
 public:
  static constexpr double w = 680;
  static constexpr double kTitleBarHeight = 140;
  static constexpr double kButtonSide = 100, kButtonGap = 10, kButtonsAboveBottom = 70;
  static constexpr std::int64_t kHideDelayMs = 50;
  static constexpr std::int64_t kBackdropDelayMs = 400, kBackdropFadeMs = 300;
  static constexpr std::int64_t kCloseDelayMs = 1000, kCloseFadeMs = 100;

  double h() const { return h_; }
  bool closeable() const { return closeable_; }
  // A hide is on its way: buttons, the close icon and the back key do nothing more.
  bool closing() const { return closing_; }
  // The x of the middle of a column, from the panel's left edge.
  static double centerOfColumn(int column, int columns) { return w / columns * column + w / (2.0 * columns); }

 protected:
  ShareOverlay(AppContext& ctx, std::string prefix, std::string openedReport)
      : ctx_(ctx), prefix_(std::move(prefix)), openedReport_(std::move(openedReport)) {}

  // Reads `closeable` (absent: true) and keeps the height; call first in create.
  void setFrame(const plat::SceneParams* params, double height);
  // Backdrop, panel, title bar with its title and the close icon; returns the panel's group
  // (origin at the panel's centre).
  plat::Group& buildFrame(const std::string& title, double titleSize);
  // The buttons in their order along the bottom; only installed networks act on a tap.
  void addNetworkButtons(const std::vector<std::string>& networks, std::function<void(const std::string&)> onShare);
  void closeSoon();
  // The full path of a documents file that exists; none otherwise.
  std::optional<std::string> docImage(const std::string& name) const;

  void show(const plat::SceneEvent& ev) override;
  void hide(const plat::SceneEvent& ev) override;

  AppContext& ctx_;

 private:
  std::string prefix_, openedReport_;
  double h_ = 100;
  bool closeable_ = true;
  bool closing_ = false;
  plat::Rect* backdrop_ = nullptr;
  plat::Group* box_ = nullptr;
};

}  // namespace scenes
