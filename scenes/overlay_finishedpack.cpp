/*
 * Shows the picture for the level count it was opened with, offers three networks, and rewards a
 * share. The count from the parameters names both the title and the image file, so create reads it
 * before drawing. shareTo sends first and then decides on payment, with paid_ closing the showing
 * to further shares.
 */
#include "scenes/overlay_finishedpack.hpp"

#include <string>

namespace scenes {
namespace {
constexpr double kPictureWidth = 660, kPictureHeight = 322.3, kAwardBelow = 200;
}  // namespace

void overlay_finishedpack::create(const plat::SceneEvent& ev) {
  setFrame(ev.params, 100 + 400 + 100 + 140);
  // Missing parameters or a missing value give 0, and the picture looked up is then
  // "reache_0.png".
  if (ev.params) levelReached_ = plat::jget::integer(ev.params->values, "levelReached").value_or(0);
  const std::string n = std::to_string(levelReached_);
  plat::Group& box = buildFrame("أنهيت " + n + " لغز !  أخبر أصدقائك", 50);
  plat::Stage& st = stage();

  auto* frame = box.add<plat::Rect>(kPictureWidth, kPictureHeight);
  frame->setFillColor({1, 1, 1, 0.1});
  auto* pic = st.newImage(box, "reache_" + n + ".png", kPictureWidth, kPictureHeight, plat::BaseDir::Documents);
  pic->setName("finishedPackPicture");
  auto* award = box.add<plat::Text>("إنشر واحصل على " + std::to_string(kAward) + " نقاط", "Aljazeera", 50);
  award->setName("finishedPackAward");
  award->setPosition(0, kAwardBelow);

  addNetworkButtons({"facebook", "instagram", "twitter"}, [this](const std::string& net) { shareTo(net); });
}

void overlay_finishedpack::shareTo(const std::string& network) {
  // One share per showing: a second tap before the hide lands does nothing.
  if (paid_) return;
  ctx_.analytics.report("share", "finishedPack", network);
  const std::string n = std::to_string(levelReached_);
  std::optional<std::string> image = docImage("reache_" + n + ".png");
  if (network == "facebook") {
    // With notil set, Facebook gets a link ending in the count, such as "_50", and no image;
    // otherwise it gets the picture.
    if (ctx_.settings.getBool(core::app_settings::notil))
      ctx_.share.share("facebook", ctx_.config.get("shortLinkBase") + core::app_settings::appCodeName + "_" + n,
                       std::nullopt);
    else
      ctx_.share.share("facebook", std::string(), image);
  } else if (network == "instagram") {
    ctx_.share.share("instagram", std::string(), image);
  } else if (network == "twitter") {
    ctx_.share.share("twitter", "لعبة رائعة " + ctx_.settings.shareTextWithLinks, image);
  }
  // With an unsynced clock the share has gone out unpaid; paid_ stays false and the overlay stays
  // open for another try.
  if (!ctx_.clock.isSynced()) return;
  paid_ = true;
  ctx_.payLater(kPayDelayMs, kAward);
  closeSoon();
}

}  // namespace scenes
