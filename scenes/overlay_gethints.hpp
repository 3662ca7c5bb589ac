#pragma once
// The free-hints overlay: up to four ways to earn coins at once, picked from thirteen candidate
// offers in a fixed order, rebuilt from the stores at every showing. Opened modal over a play
// screen with no parameters. Payments run on the app's timers (6,000 ms after the tap), so they
// land wherever the player is by then; until then they are stored as promised.
//
// Named objects (tests and scripts):
//   "getHintsBackdrop", "getHintsPanel", "getHintsTitle", "getHintsClose" (takes touches from
//   1,000 ms on); rows "getHintsRow_1".."getHintsRow_4" from the top, each with its card (the
//   tap target) "getHints_" + the offer's id (invite, video, shareQ, postFacebook, postTwitter,
//   rate, postInstagram, download, ramadan, friendGift, followFacebook, followInstagram,
//   followTwitter), its text "getHintsText_" + id and, when it pays, "getHintsBadge_" + id.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/ads/cross_promo.hpp"
#include "platform/display/scenes.hpp"
#include "scenes/app_context.hpp"

namespace scenes {

// A screen beneath the overlay that can share its puzzle: it saves itself as "Q.png" and then
// opens the ask-friends overlay (the play screens).
class AskFriendsHost {
 public:
  virtual ~AskFriendsHost() = default;
  virtual void askFriends() = 0;
};

// Ramadan day number of a moment (epoch seconds), counted in local calendar days: 1 from just
// after 00:00 of a period's first date, 0 outside every period.
int daysInRam(double epochSeconds);

class overlay_gethints : public plat::Scene {
 public:
  static constexpr const char* kName = "overlay_gethints";
  static constexpr double w = 680;
  static constexpr int kMaxOptions = 4;
  static constexpr std::int64_t kHideDelayMs = 50;
  static constexpr std::int64_t kPayDelayMs = 6000;
  static constexpr std::int64_t kAskFriendsDelayMs = 200;
  static constexpr std::int64_t kBackdropDelayMs = 400, kBackdropFadeMs = 300;
  static constexpr std::int64_t kCloseDelayMs = 1000, kCloseFadeMs = 100;
  static constexpr std::int64_t kDownloadWindowS = 172800;
  static constexpr std::int64_t kInviteWindowS = 86400;

  struct Option {
    std::string id;    // the row's name after "getHints_"
    std::string text;
    std::string icon;
    std::int64_t award = 0;  // 0: no badge
    std::function<void()> selectedCallback;
  };

  explicit overlay_gethints(AppContext& ctx) : ctx_(ctx) {}

  const std::vector<Option>& options() const { return options_; }
  double h() const { return 200 + 150.0 * static_cast<double>(options_.size()); }

 protected:
  void create(const plat::SceneEvent& ev) override;
  void show(const plat::SceneEvent& ev) override;
  void hide(const plat::SceneEvent& ev) override;

 private:
  void builtCoinsOptions();
  void addOption(plat::Group& group, double x, double y, double width, double height, const Option& option,
                 int index);
  std::int64_t inviteAward() const;
  bool synced() const;
  bool installed(const std::string& network) const;
  bool shareTest(const std::string& network, const char* flag) const;
  bool followTest(const std::string& network, const char* flag) const;
  void postGameInfo(const std::string& network);
  void openLink(const std::string& url);
  void hideSoon();
  // coins 6,000 ms from now; the marks that use the offer up are stored with the promise.
  void pay(std::int64_t coins, std::vector<std::pair<std::string, plat::Json>> marks);

  void inviteTapped();
  void shareQTapped();
  void postTapped(const std::string& network, const char* flag);
  void rateTapped();
  void downloadTapped();
  void getRamdanAward();
  void followTapped(const std::string& network, const char* flag, const std::string& page);

  AppContext& ctx_;
  std::vector<Option> options_;
  std::optional<comm::CrossAppRecord> crossAd_;
  plat::SceneInstance parent_ = 0;
  plat::Rect* backdrop_ = nullptr;
};

}  // namespace scenes
