/*
 * Shows the saved screen picture in a panel, makes a smaller copy of it for sharing, and hands one
 * of the two to the network the player taps. The copy takes two timer steps after the Did phase:
 * load and place, then save and remove. q5Ready_ joins the two halves, since shareTo uses the full
 * picture until a save has succeeded.
 */
#include "scenes/overlay_askfriends.hpp"

#include <memory>

namespace scenes {
namespace {

using core::app_settings;

const char* const kScreenPicture = "Q.png";
const char* const kShareImage = "Q5.png";
constexpr double kPictureHeight = 800, kShareWidthPx = 450;

}  // namespace

void overlay_askfriends::create(const plat::SceneEvent& ev) {
  setFrame(ev.params, 100 + 800 + 100 + 140);
  plat::Group& box = buildFrame("أصحابك كثاظب ؟ تحداهم", 56);
  plat::Stage& st = stage();
  const double pw = st.pixelWidth(), ph = st.pixelHeight();
  // Keeps the screen's proportions: on a 1080 x 1920 screen ph / pw is 1.78, so a picture 800 high
  // is 450 wide.
  const double picW = kPictureHeight / (ph / pw);

  // A frame under the picture, so a missing "Q.png" still leaves the panel whole.
  auto* frame = box.add<plat::Rect>(picW, kPictureHeight);
  frame->setFillColor({1, 1, 1, 0.1});
  auto* pic = st.newImage(box, kScreenPicture, picW, kPictureHeight, plat::BaseDir::Documents);
  pic->setName("askFriendsPicture");

  std::vector<std::string> nets{"facebook", "instagram", "twitter"};
  if (!ctx_.device.isiOS) nets.push_back("whatsapp");
  addNetworkButtons(nets, [this](const std::string& n) { shareTo(n); });
}

void overlay_askfriends::show(const plat::SceneEvent& ev) {
  ShareOverlay::show(ev);
  if (ev.phase == plat::ScenePhase::Did) timers().after(kCopyDelayMs, [this] { makeShareImage(); });
}

void overlay_askfriends::makeShareImage() {
  plat::Stage& st = stage();
  auto bmp = st.images().load(kScreenPicture, plat::BaseDir::Documents);
  // Without the picture no copy is made and q5Ready_ stays false.
  if (!bmp) return;
  const double pw = st.pixelWidth(), ph = st.pixelHeight(), cw = st.contentWidth(), ch = st.contentHeight();
  // Turns 450 pixels into content units. With 1080 pixels across 720 units the scale is 1.5, so
  // the copy is 300 units wide.
  const double copyW = kShareWidthPx / (pw / cw);
  const double copyH = kShareWidthPx / (ph / ch) * (ph / pw);
  // Off screen: drawn only into the file.
  auto* copy = view().add<plat::Image>(bmp, copyW, copyH);
  copy->setPosition(-2 * cw, -2 * ch);
  timers().after(kSaveDelayMs, [this, copy] {
    // A missing path or a failed save leaves shareTo on the full picture; the copy is removed
    // either way.
    if (auto path = ctx_.files().docPath(kShareImage)) q5Ready_ = stage().saveObject(*copy, *path);
    copy->removeSelf();
  });
}

void overlay_askfriends::shareTo(const std::string& network) {
  ctx_.analytics.report("share", "askfriend", network);
  // This showing's share image once it exists, else the screen picture itself.
  std::optional<std::string> image = q5Ready_ ? docImage(kShareImage) : std::nullopt;
  if (!image) image = docImage(kScreenPicture);
  if (network == "facebook")
    ctx_.share.share("facebook", std::nullopt, image);
  else if (network == "instagram")
    ctx_.share.share("instagram", std::string(), image);
  else if (network == "twitter")
    ctx_.share.share("twitter", "من يعرف الحل ؟ " + ctx_.settings.shareTextWithLinks, image);
  else if (network == "whatsapp")
    ctx_.share.share("whatsapp", std::string(), image);

  const std::int64_t asked = ctx_.settings.getInt(app_settings::numberOfAskedFriends);
  // Stored counts 0, 1 and 2 still pay. From 3 on the share has already gone out but brings no
  // coins.
  if (asked >= kRewardedShares) return;
  ctx_.payLater(kPayDelayMs, kAward, {{app_settings::numberOfAskedFriends, asked + 1}});
}

}  // namespace scenes
