/*
 * Builds a short list of coin offers from the settings, event records, clock, networks and ads,
 * draws a row for each, and runs the callback of the row that is tapped. The list comes first,
 * because the panel height and the row positions depend on its length. Offers that pay later go
 * through pay and then hideSoon, while the Ramadan gift credits its coins at once. show notes the
 * screen beneath, which shareQTapped needs, and takes the back key; hide gives the key back.
 */
#include "core/board/board_context.hpp"
#include "scenes/overlay_gethints.hpp"

#include <algorithm>
#include <array>

#include "comm/base/datetime_utils.hpp"
#include "core/board/sounds.hpp"
#include "core/model/look.hpp"
#include "platform/base/calendar.hpp"

namespace scenes {
namespace {

using core::app_settings;
using plat::Color;
using plat::ScenePhase;

// First and last date of a period, each as year, month, day in local time.
struct Period {
  int y1, m1, d1, y2, m2, d2;
};
constexpr std::array<Period, 3> kRamadan{{{2016, 6, 6, 2016, 7, 5}, {2017, 5, 27, 2017, 6, 25}, {2018, 5, 16, 2018, 6, 14}}};

// Sets only the date fields, then normalises to the start of that local day, so the results
// compare directly with epoch seconds.
double localMidnightOf(int y, int m, int d) {
  plat::CivilTime t;
  t.year = y;
  t.month = m;
  t.day = d;
  return plat::localMidnight(plat::fromLocal(t));
}

constexpr double kTitleOffset = 65, kCloseOffsetX = 290, kCloseSize = 56;
constexpr double kRowTop = 80, kRowStep = 150, kCardHeight = 145, kCardInset = 10;
constexpr double kIconBox = 90, kBadgeBox = 90, kEdge = 15, kGap = 15;
constexpr double kDropFrom = 250, kDropTilt = 8;

const char* const kShareImage = "small_feature_graphic.png";

}  // namespace

int daysInRam(double epochSeconds) {
  double now = std::floor(epochSeconds);
  for (const Period& p : kRamadan) {
    // Example for the 2016 period: 6 June at 10:00 is 0 days plus 1, so day 1. At exactly 00:00:00
    // on 7 June it is 1 plus 0, still day 1, and one second later it is day 2.
    double start = localMidnightOf(p.y1, p.m1, p.d1), end = localMidnightOf(p.y2, p.m2, p.d2);
    if (now < start || now > end) continue;
    // Elapsed days rounded up, in calendar days so that a 23- or 25-hour day counts as one.
    return plat::daysBetween(start, now) + (now > plat::localMidnight(now) ? 1 : 0);
  }
  return 0;
}

bool overlay_gethints::synced() const { return ctx_.clock.isSynced(); }

bool overlay_gethints::installed(const std::string& network) const {
  return ctx_.share.isServiceInstalled(network);
}

// Gate for the offers to post about the app: synced clock, award flag not yet set, network
// installed. The comparison is strict, so the offer starts at level 6.
bool overlay_gethints::shareTest(const std::string& network, const char* flag) const {
  return synced() && !ctx_.settings.getBool(flag) && installed(network) &&
         ctx_.settings.getInt(app_settings::maxSolvedLevelKey) > 5;
}

// The same gate as shareTest with a higher bar: follow offers start at level 41.
bool overlay_gethints::followTest(const std::string& network, const char* flag) const {
  return synced() && !ctx_.settings.getBool(flag) && installed(network) &&
         ctx_.settings.getInt(app_settings::maxSolvedLevelKey) > 40;
}

// Pays 5 from level 3000 on, while fewer than three attempts are stored and no invite was recorded
// within the last 86,400 s (one day). A result of 0 doesn't remove the invite row; it only leaves
// it without a badge.
std::int64_t overlay_gethints::inviteAward() const {
  if (ctx_.settings.getInt(app_settings::maxSolvedLevelKey) < 3000) return 0;
  if (ctx_.settings.getInt(app_settings::invitationsAttempts) < 3 &&
      !ctx_.recorder.hasOccurredRecently("inviteAwarded1", kInviteWindowS))
    return 5;
  return 0;
}

// The order of the tests below is the priority of the offers: when more than four qualify, the
// later ones are cut. Moving a block therefore changes what players see. Each callback captures
// this, so the rows belong to this overlay.
void overlay_gethints::builtCoinsOptions() {
  options_.clear();
  app_settings& s = ctx_.settings;
  const std::int64_t maxSolved = s.getInt(app_settings::maxSolvedLevelKey);
  const bool notil = s.getBool(app_settings::notil);
  const bool sync = synced();
  auto add = [this](Option o) { options_.push_back(std::move(o)); };

  // canShowInvite is asked before facebook is.
  if (ctx_.share.canShowInvite() && installed("facebook") && notil && maxSolved > 10)
    add({"invite", "أرسل دعوة ل 5  أشخاص", "res/invite_fb.png", inviteAward(), [this] { inviteTapped(); }});

  // The 2 given here is only the number on the badge; the callback shows the video and makes no
  // payment itself.
  if (ctx_.ads.videos && ctx_.ads.videos->isAvailable())
    add({"video", "شاهد إعلان قصير", "res/watch_video.png", 2, [this] {
           // Tested again because the tap comes some time after the list was built.
           if (ctx_.ads.videos) ctx_.ads.videos->show();
         }});

  // One installed network out of the four is enough. The row stays after the third rewarded share,
  // but its award drops to 0 and the badge goes.
  if (sync && (installed("facebook") || installed("twitter") || installed("instagram") || installed("whatsapp")))
    add({"shareQ", "شارك هذا اللغز مع أصحابك", "res/askfriend.png",
         s.getInt(app_settings::numberOfAskedFriends) < 3 ? 3 : 0, [this] { shareQTapped(); }});

  if (shareTest("facebook", app_settings::gotShareAppFbAward))
    add({"postFacebook", "إنشر التطبيق على صفحتك", "res/social_fb.png", 3,
         [this] { postTapped("facebook", app_settings::gotShareAppFbAward); }});
  if (shareTest("twitter", app_settings::gotShareAppTwAward))
    add({"postTwitter", "إنشر التطبيق على صفحتك", "res/social_tw.png", 3,
         [this] { postTapped("twitter", app_settings::gotShareAppTwAward); }});

  // The first level that shows this row is 11 on iOS and 6 elsewhere.
  if (sync && !s.getBool(app_settings::gotRateAward) && maxSolved > (ctx_.device.isiOS ? 10 : 5))
    add({"rate", "قيم التطبيق خمس نجوم", "res/rate_star.png", 3, [this] { rateTapped(); }});

  if (shareTest("instagram", app_settings::gotShareAppInstagramAward))
    add({"postInstagram", "إنشر التطبيق على صفحتك", "res/social_insta.png", 3,
         [this] { postTapped("instagram", app_settings::gotShareAppInstagramAward); }});

  // Asked at every build, also when the list is full; the record serves the row's tap.
  crossAd_ = ctx_.appsCross.getCrossAd();
  // The window of 172,800 s is two days, counted from the record that downloadTapped makes when it
  // pays.
  if (crossAd_ && maxSolved > 7 && !ctx_.recorder.hasOccurredRecently("gotDownloadAwardRecently", kDownloadWindowS))
    add({"download", "حمل لعبتنا: " + crossAd_->shortTilte, "res/Download-Icon.png", 5, [this] { downloadTapped(); }});

  // The event key carries the local date, so the gift can be taken once per calendar day.
  // getRamdanAward builds the same key, and the two must stay alike or the row would come back
  // after it was used.
  const double now = static_cast<double>(ctx_.loop().wallSecondsWhole());
  if (int day = daysInRam(now);
      day > 0 && !ctx_.recorder.hasEverOccured("ramdan_award" + comm::datetime_utils::simpleFormat(plat::toLocal(now))))
    add({"ramadan", "هدية " + std::to_string(day) + " رمضان", "res/13365-NP0BSP.png", 2, [this] { getRamdanAward(); }});

  // This row only leads to another scene; no coins are paid from here.
  if (sync && notil && maxSolved > 9)
    add({"friendGift", "هدية من صديقك", "res/gift.png", app_settings::referalAward, [this] {
           manager().gotoScene("scene_referal", {plat::SceneEffect::SlideRight, 300, {}});
         }});

  if (followTest("facebook", app_settings::gotFollowFacebookAward))
    add({"followFacebook", "تابع أخبارنا وتواصل معنا", "res/social_fb.png", 2, [this] {
           followTapped("facebook", app_settings::gotFollowFacebookAward, ctx_.settings.ourfacebookpage);
         }});
  if (followTest("instagram", app_settings::gotFollowInstagramAward))
    add({"followInstagram", "تابع أخبارنا وتواصل معنا", "res/social_insta.png", 2, [this] {
           followTapped("instagram", app_settings::gotFollowInstagramAward, ctx_.settings.ourinstagrampage);
         }});
  if (followTest("twitter", app_settings::gotFollowTwitterAward))
    add({"followTwitter", "تابعنا على توتير", "res/social_tw.png", 2, [this] {
           followTapped("twitter", app_settings::gotFollowTwitterAward, ctx_.settings.ourtwitterpage);
         }});

  // Has to happen before anything reads h(), which grows by 150 for each option left in the list.
  if (options_.size() > kMaxOptions) options_.resize(kMaxOptions);
}

// ---- Actions

void overlay_gethints::hideSoon() {
  // The delay lets the calling touch or key handler finish before the overlay starts to hide.
  timers().after(kHideDelayMs, [this] { hideOverlay(); });
}

void overlay_gethints::pay(std::int64_t coins, std::vector<std::pair<std::string, plat::Json>> marks) {
  // App-scoped: runs on after the overlay and its screen have gone.
  ctx_.payLater(kPayDelayMs, coins, std::move(marks));
}

void overlay_gethints::openLink(const std::string& url) {
  if (!url.empty()) ctx_.native.openURL(url);
}

void overlay_gethints::inviteTapped() {
  // The clock is asked again, as it may have lost its sync since the row was drawn.
  if (!synced()) return;
  hideSoon();
  const std::int64_t attempts = ctx_.settings.getInt(app_settings::invitationsAttempts);
  // inviteAward() must be read before "inviteAwarded1" is recorded below; after that record it
  // would return 0. An attempt is handed over even when the award is 0.
  pay(inviteAward(), {{app_settings::invitationsAttempts, attempts + 1}});
  ctx_.share.invitSome(ctx_.config.get("links.inviteAppLinkUrl"), ctx_.config.get("links.invitePreviewImageUrl"));
  ctx_.recorder.record("inviteAwarded1");
  ctx_.analytics.report("share", "invitedfriends", "fbInvite");
}

void overlay_gethints::shareQTapped() {
  hideSoon();
  // The screen beneath may be gone (or no longer shown) by then: held by instance, not pointer.
  plat::SceneManager& mgr = ctx_.scenes;
  // Uses the app's timers because the hide starts after 50 ms and this fires at 200 ms. The
  // callback captures the manager and the parent's instance, but nothing of the overlay itself.
  ctx_.appTimers().after(kAskFriendsDelayMs, [&mgr, parent = parent_] {
    plat::Scene* s = mgr.find(parent);
    // If the player has moved to another screen meanwhile, the request is dropped.
    if (!s || s != mgr.currentScene()) return;
    // A screen that doesn't implement AskFriendsHost is left alone.
    if (auto* host = dynamic_cast<AskFriendsHost*>(s)) host->askFriends();
  });
}

// Facebook gets a link without an image; Instagram and Twitter get the image, or none when the
// documents path can't be had.
void overlay_gethints::postGameInfo(const std::string& network) {
  std::optional<std::string> image;
  if (auto p = ctx_.files().docPath(kShareImage)) image = p->string();
  if (network == "facebook") {
    std::string link;
    // With notil set the link is the short one for the app. Otherwise a random draw decides: 0
    // takes the Android link, any other result the iPhone link.
    if (ctx_.settings.getBool(app_settings::notil))
      link = ctx_.config.get("shortLinkBase") + app_settings::appCodeName;
    else
      link = ctx_.settings.getString(ctx_.random.uniform(0, 1) == 0 ? app_settings::appAndroidLinkKey
                                                                    : app_settings::appIphoneLinkKey);
    ctx_.share.share("facebook", link, std::nullopt);
  } else if (network == "instagram") {
    ctx_.share.share("instagram", std::string(), image);
  } else if (network == "twitter") {
    ctx_.share.share("twitter", "الكل يلعب " + ctx_.settings.shareTextWithLinks, image);
  }
}

void overlay_gethints::postTapped(const std::string& network, const char* flag) {
  ctx_.analytics.report("share", "shareAppOnYourPage", network);
  postGameInfo(network);
  // The post has already gone out here. If the flag was set after the list was built, nothing is
  // paid and the overlay stays open.
  if (ctx_.settings.getBool(flag)) return;
  pay(3, {{flag, true}});
  hideSoon();
}

void overlay_gethints::rateTapped() {
  openLink(ctx_.settings.getString(app_settings::appRatingPageKey));
  // As in postTapped, the flag only guards the payment: the rating page is opened either way.
  if (ctx_.settings.getBool(app_settings::gotRateAward)) return;
  pay(3, {{app_settings::gotRateAward, true}});
  hideSoon();
}

void overlay_gethints::downloadTapped() {
  if (!crossAd_) return;
  const std::string& url = ctx_.device.isAndroid ? crossAd_->androidURL : crossAd_->iosURL;
  // The link comes from the server: only web and store links are opened, and only those pay.
  if (!comm::isOpenableLink(url)) {
    // Cut to 200 characters, so that a very long link can't flood the console.
    ctx_.console.print("download link refused:", url.substr(0, 200));
    return;
  }
  openLink(url);
  // One key per advertised app, built from its codeName, so an award for one app doesn't use up
  // the award for another.
  const std::string key = std::string(app_settings::crossAwardPrefix) + crossAd_->codeName;
  if (ctx_.settings.get(key) == true) return;
  // Recorded only when an award is paid, so opening the link of an app already rewarded doesn't
  // restart the two-day window.
  ctx_.recorder.record("gotDownloadAwardRecently");
  pay(5, {{key, true}});
  hideSoon();
}

void overlay_gethints::getRamdanAward() {
  // The date is taken again at the tap. A row built at 23:59 and tapped at 00:01 is checked and
  // recorded under the new day.
  const double now = static_cast<double>(ctx_.loop().wallSecondsWhole());
  const std::string key = "ramdan_award" + comm::datetime_utils::simpleFormat(plat::toLocal(now));
  if (ctx_.recorder.hasEverOccured(key)) return;
  // Recorded before the coins are added and before the delayed hide, so a second tap in those 50
  // ms stops at the check above.
  ctx_.recorder.record(key);
  ctx_.coins.update(2);
  hideSoon();
}

void overlay_gethints::followTapped(const std::string&, const char* flag, const std::string& page) {
  openLink(page);
  // A page that was already rewarded can be opened again, but it neither pays nor closes the
  // overlay.
  if (ctx_.settings.getBool(flag)) return;
  pay(2, {{flag, true}});
  hideSoon();
}

// ---- Drawing

void overlay_gethints::create(const plat::SceneEvent&) {
  // Must stay first: h() below and the row loop both use the finished list.
  builtCoinsOptions();
  plat::Stage& st = stage();
  const double cw = st.contentWidth(), ch = st.contentHeight(), H = h();

  backdrop_ = view().add<plat::Rect>(cw, ch);
  backdrop_->setName("getHintsBackdrop");
  backdrop_->setAnchor(0, 0);
  backdrop_->setFillColor({0, 0, 0, 0.4});
  backdrop_->setAlpha(0);
  // The rectangle starts at alpha 0, and this makes it take touches even then, so the screen
  // beneath is covered during the fade.
  backdrop_->setHitTestable(true);
  auto take = [](const plat::TouchEvent&) { return true; };
  backdrop_->addTouchListener(take);
  backdrop_->addTapListener(take);
  st.transitions().to(backdrop_, plat::Tween{.time = kBackdropFadeMs, .delay = kBackdropDelayMs, .alpha = 1.0});

  auto* box = view().add<plat::Group>();
  box->setPosition(cw / 2, ch / 2);
  // The group sits at the centre of the screen, so its y runs from -H / 2 at the top edge to H / 2
  // at the bottom.
  const double top = -H / 2;

  auto* shadow = box->add<plat::Rect>(w, H, 10);
  shadow->setPosition(20, 20);
  shadow->setFillColor({0, 0, 0, 0.3});
  auto* panel = box->add<plat::Rect>(w, H, 10);
  panel->setName("getHintsPanel");
  panel->setFillColor(core::toColor("#FF557c80"));

  auto* title = box->add<plat::Text>("أضف مساعدات مجانية", "Aljazeera", 60);
  title->setName("getHintsTitle");
  title->setPosition(0, top + kTitleOffset);
  // Clear of the close icon on both sides.
  const double titleRoom = 2 * (kCloseOffsetX - kCloseSize / 2 - 10), titleW = title->measuredWidth();
  // The room is 2 * (290 - 28 - 10) = 504. A title measuring 630 is scaled by 0.8 on both axes,
  // and a shorter one keeps its size.
  if (titleW > titleRoom && titleW > 0) title->setScale(titleRoom / titleW, titleRoom / titleW);

  for (std::size_t i = 0; i < options_.size(); ++i) {
    int index = static_cast<int>(i) + 1;
    // Rows are placed by their centres. With four options H is 800 and top is -400, so the centres
    // lie at -170, -20, 130 and 280; the last card ends at 352.5, inside the panel's edge at 400.
    addOption(*box, 0, top + kRowTop + kRowStep * index, w, kRowStep, options_[i], index);
  }

  auto* close = st.newImage(*box, "res/close-icon.png", kCloseSize, kCloseSize);
  close->setName("getHintsClose");
  close->setPosition(kCloseOffsetX, top + kTitleOffset);
  close->setAlpha(0);  // takes no touch until it has faded in
  close->addTouchListener([this](const plat::TouchEvent& e) {
    // Reacts to the start of the touch, not to its release; the other phases are taken without
    // effect.
    if (e.phase == plat::TouchPhase::Began) hideSoon();
    return true;
  });
  st.transitions().to(close, plat::Tween{.time = kCloseFadeMs, .delay = kCloseDelayMs, .alpha = 1.0});
}

// Draws one row centred on x, y: icon on the right, text in the middle, badge on the left. The row
// height argument is unused, as the card takes its height from kCardHeight. The index counts from
// 1 at the top and also sets the timing of the drop.
void overlay_gethints::addOption(plat::Group& group, double x, double y, double width, double, const Option& option,
                                 int index) {
  plat::Stage& st = stage();
  auto* row = group.add<plat::Group>();
  row->setName("getHintsRow_" + std::to_string(index));
  row->setPosition(x, y);

  auto* card = row->add<plat::Rect>(width - 2 * kCardInset, kCardHeight, 12);
  card->setName("getHints_" + option.id);
  card->setFillColor(core::toColor("#FF4b7479"));
  card->setStrokeColor({1, 1, 1, 0.25});
  card->setStrokeWidth(2);

  // For a width of 680 the usable span is -315 to 315, which puts the icon's centre at 270.
  const double right = width / 2 - kCardInset - kEdge, left = -width / 2 + kCardInset + kEdge;
  const double iconX = right - kIconBox / 2;
  // An icon that can't be loaded is left out; its space stays reserved, so the texts of all rows
  // still line up.
  if (auto bmp = st.images().load(option.icon)) {
    core::imageUtil::Size s = core::imageUtil::scaleFit(bmp->width, bmp->height, kIconBox, kIconBox);
    auto* icon = row->add<plat::Image>(bmp, s.width, s.height);
    icon->setPosition(iconX, 0);
  }

  // The text runs right to left from just left of the icon; a long one shrinks to its room.
  const double textRight = right - kIconBox - kGap;
  // Without a badge the text gets that space too: its room is 525 instead of 420 at a width of
  // 680.
  const double textLeft = left + (option.award > 0 ? kBadgeBox + kGap : 0);
  auto* text = row->add<plat::Text>(option.text, "Aljazeera", 40, 0, plat::Align::Right);
  text->setName("getHintsText_" + option.id);
  text->setAnchor(1, 0.5);
  text->setPosition(textRight, 0);
  const double room = textRight - textLeft, natural = text->measuredWidth();
  if (natural > room && natural > 0) text->setScale(room / natural, room / natural);

  if (option.award > 0) {
    auto* badge = row->add<plat::Group>();
    badge->setName("getHintsBadge_" + option.id);
    badge->setPosition(left + kBadgeBox / 2, 0);
    auto* disc = badge->add<plat::Rect>(kBadgeBox, kBadgeBox, 20);
    disc->setFillColor(core::toColor("#FFF2B632"));
    // A left-to-right mark keeps the sign before the number in the right-to-left layout.
    auto* amount = badge->add<plat::Text>("\u200E+" + std::to_string(option.award), "AGOOGLE", 38);
    amount->setColor({0.2, 0.2, 0.2, 1});
  }

  // Copied, so the tap listener doesn't hold a reference into options_.
  std::function<void()> action = option.selectedCallback;
  // The card takes every touch on the row (its icon, text and badge take none).
  card->addTapListener([action](const plat::TouchEvent&) {
    if (action) action();
    return true;
  });
  // Taps do the work; this listener takes the plain touches so they don't pass through the card.
  card->addTouchListener([](const plat::TouchEvent&) { return true; });

  // Bottom row first: each drops in from above, slightly tilted.
  row->setVisible(false);
  const std::int64_t n = static_cast<std::int64_t>(options_.size());
  // With four rows, row 4 starts at 500 ms and falls for 300 ms, while row 1 starts at 1,100 ms
  // and falls for 150 ms. Lower rows start earlier and fall more slowly.
  const std::int64_t start = 500 + 200 * (n - index), time = 100 + 50 * index;
  timers().after(start, [&st, row, time] {
    row->setVisible(true);
    // The tween runs from the raised, tilted state to the row's current one, so the row ends
    // exactly where setPosition put it.
    st.transitions().from(row, plat::Tween{.time = time,
                                           .easing = plat::Easing::InQuad,
                                           .y = row->y() - kDropFrom,
                                           .rotation = kDropTilt});
  });
}

// ---- Phases

void overlay_gethints::show(const plat::SceneEvent& ev) {
  if (ev.phase != ScenePhase::Did) return;
  // Prefers the parent named by the event, then the scene's own parent; 0 stands for none. Only
  // the instance is kept, for shareQTapped to look up later.
  parent_ = ev.parent ? ev.parent->instance() : (parent() ? parent()->instance() : 0);
  setOverlayOnBack([this] {
    hideSoon();
    // Reports the back key as handled, so the press only closes the overlay.
    return true;
  });
  ctx_.analytics.reportOnce("OpenedGetHintsOverlay");
}

void overlay_gethints::hide(const plat::SceneEvent& ev) {
  if (ev.phase != ScenePhase::Will) return;
  plat::BackHook& hook = ctx_.nav().overlayOnBack;
  // The hook is shared, so it is cleared only while this overlay still owns it; a handler set by
  // another scene stays in place.
  if (hook.owner == instance()) hook.clear();
}

}  // namespace scenes
