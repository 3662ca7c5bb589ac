/*
 * Decides when the extras around a level are due and carries them out through the services in
 * AppContext. Choices such as socialPromptFor and reminderClues are plain functions of their
 * arguments; the other functions act on the context. No state is kept here: the advert's gate
 * reads the recorder that showFullscreenAdIfDue writes, so preload and show share one limit. The
 * dialog callbacks run later and hold a pointer to the context, which has to outlive them.
 */
#include "scenes/play_extras.hpp"

#include <memory>

#include "banks/string_utils.hpp"
#include "scenes/generic_overlay.hpp"

namespace scenes::play_extras {

using core::app_settings;

// The level is tested first, so below 4 the recorder is not asked at all.
bool fullscreenDue(AppContext& ctx, std::int64_t windowSeconds) {
  return ctx.settings.getInt(app_settings::maxSolvedLevelKey) >= 4 &&
         !ctx.recorder.hasOccurredRecently(kFullscreenRequested, windowSeconds);
}

void possiblyLoadAd(AppContext& ctx, std::int64_t windowSeconds) {
  ctx.console.print("possiblyLoadAd");
  if (!fullscreenDue(ctx, windowSeconds)) return;
  ctx.console.print("possiblyLoadAd called load");
  // Recording a request here would close the gate for the show that this load prepares.
  ctx.ads.fullscreen->load(kPlacement);
}

bool showFullscreenAdIfDue(AppContext& ctx, std::int64_t windowSeconds) {
  if (!fullscreenDue(ctx, windowSeconds)) return false;
  // The request goes on record before show and whatever comes of it, so another call inside the
  // window returns false.
  ctx.recorder.record(kFullscreenRequested);
  ctx.ads.fullscreen->show(kPlacement);
  return true;
}

// Each bound belongs to the class above it: 4 gives "n<5", 5 gives "5<n<20", 20 gives "20<n<50"
// and 50 gives "n>50".
std::string coinsBucket(std::int64_t n) {
  if (n < 5) return "n<5";
  if (n < 20) return "5<n<20";
  if (n < 50) return "20<n<50";
  return "n>50";
}

// Level 10 with 12 coins reports "level_10" and "5<n<20"; an unlisted level returns before the
// balance is read.
void reportRaseed(AppContext& ctx, int level) {
  if (level != 5 && level != 10 && level != 20 && level != 50 && level != 100) return;
  ctx.analytics.report("Raseed", "level_" + std::to_string(level), coinsBucket(ctx.coins.coins()));
}

// The count must match exactly: level 25 offers a gift of 2 after the first answer and nothing
// after the second. Level 18 makes the same request without a gift or a report name.
std::optional<SocialPrompt> socialPromptFor(int level, int answered) {
  using K = SocialPrompt::Kind;
  if (level == 18 && answered == 1) return SocialPrompt{K::SendToFriend, 0, std::nullopt};
  for (int l : {25, 30, 50, 65, 90, 130, 150, 170})
    if (level == l && answered == 1) return SocialPrompt{K::SendToFriend, 2, "tellSendMsg"};
  if (level == 70 && answered == 5) return SocialPrompt{K::KeepInTouch, 0, "tellKeepInTouch"};
  return std::nullopt;
}

std::string shareText(const app_settings& settings, int level) {
  return "أنا ختمت " + std::to_string(level) + " مرحلة\n" + "تعال العب خليك كثظب: \n" + settings.shareTextWithLinks +
         "\n";
}

void showSendToFriendPrompt(AppContext& ctx, int gift, int level) {
  DialogParams p;
  p.title = gift == 0 ? std::string() : "هدية " + std::to_string(gift) + " مساعدات";
  std::string body = "هل تود إرسال اللعبة كرسالة (مسج) لأحد أصدقائك ليشاركك في ألتحدي ؟";
  if (gift > 0) body += "\nوستحصل على مساعدات";
  p.messageBody = body;
  p.positiveText = "لا";
  p.negativeText = "نــــعم";
  AppContext* c = &ctx;
  // Shared, so that copies of the callback still see one flag.
  auto answered = std::make_shared<bool>(false);
  p.onComplete = [c, gift, level, answered](const std::string& id, const ButtonReleaseEvent&) {
    if (*answered) return;  // a second press of the closing dialog
    *answered = true;
    // Set on either answer: it says that the question was answered, not that the game was shared.
    c->settings.set(app_settings::smfriend, true);
    c->analytics.reportOnce("sms_friend_" + id);
    // "negative" is the yes button here, because the refusal sits on the positive side.
    if (id != "negative") return;
    // The app's timer: the coins land wherever the player is by then.
    if (gift > 0) c->payLater(kGiftDelayMs, gift);
    c->share.systemSharePanel(shareText(c->settings, level));
    c->analytics.reportOnce("tellSendMsgAccept");
  };
  showDialog(ctx.scenes, std::move(p));
}

void showKeepInTouchPrompt(AppContext& ctx) {
  struct Entry {
    std::string label;
    std::string url;  // empty: no action
  };
  std::vector<Entry> entries{{"لا", ""}};
  if (ctx.share.isServiceInstalled("twitter")) {
    ctx.analytics.reportOnce("tellKeepInTouchAccept Twi");
    entries.push_back({"تويتر", ctx.settings.ourtwitterpage});
  }
  if (ctx.share.isServiceInstalled("facebook")) {
    ctx.analytics.reportOnce("tellKeepInTouchAccept Fac");
    entries.push_back({"فيسبوك", ctx.settings.ourfacebookpage});
  }
  // Two spare refusals bring the list to at least three and resize drops the surplus, as three
  // labels are read below. With Facebook alone the buttons are no, Facebook, no; with both
  // services they are no, Twitter, Facebook.
  entries.push_back({"لا", ""});
  entries.push_back({"لا", ""});
  entries.resize(3);

  DialogParams p;
  p.title = "لقد قطعت شوطا كبيرا";
  p.messageBody = "إذا كانت لديك إقتراحات أو أفكار أو إستفسارات ، شاركنا بها\nنحن ننتظر تعليقاتك على صفحاتنا";
  p.positiveText = entries[0].label;
  p.negativeText = entries[1].label;
  p.neutralText = entries[2].label;
  AppContext* c = &ctx;
  auto answered = std::make_shared<bool>(false);
  // The list is captured by value because the local one is gone by the time a button is pressed.
  p.onComplete = [c, entries, answered](const std::string& id, const ButtonReleaseEvent& e) {
    if (*answered) return;
    *answered = true;
    int index = e.buttonIndex();
    c->console.print("id", id);
    c->console.print("index", index);
    // Button indexes start at 1, so 2 picks entries[1]. An index outside 1 to 3 opens nothing but
    // has still used up the one answer.
    if (index < 1 || index > static_cast<int>(entries.size())) return;
    const Entry& entry = entries[static_cast<std::size_t>(index - 1)];
    if (!entry.url.empty()) c->native.openURL(entry.url);
  };
  showDialog(ctx.scenes, std::move(p));
}

// Repeats from the start when fewer than three are open: {4} gives {4, 4, 4}, {2, 5} gives {2, 5,
// 2} and {1, 3, 4, 6} gives {1, 3, 4}.
std::vector<int> reminderClues(const std::vector<int>& open) {
  if (open.empty()) return {};
  if (open.size() == 1) return {open[0], open[0], open[0]};
  if (open.size() == 2) return {open[0], open[1], open[0]};
  return {open[0], open[1], open[2]};
}

std::string reminderAlert(const core::ClueRecord& clue) { return clue.text + " : " + banks::joinLetters(clue.answer); }

plat::NotificationId scheduelClueHint(AppContext& ctx, const core::CluesArea& area, const core::puzzle& p,
                                      bool crumb) {
  if (crumb) ctx.fabric.log("scheduelClueHint");
  auto picks = reminderClues(area.getRandomUnsolvedClue());
  if (picks.empty()) return 0;
  std::vector<plat::LocalNotification> notes;
  for (int i : picks) {
    // Clue indexes start at 1; a single one out of range gives up the whole set.
    if (i < 1 || i > p.getCluesNum()) return 0;
    plat::LocalNotification n;
    n.alert = reminderAlert(p.getClues()[static_cast<std::size_t>(i - 1)]);
    n.badge = 0;
    n.sound = "res/sounds/Magic Wand 2.mp3";
    n.custom = plat::Json{{"type", "local_clue_solution"}};
    ctx.console.print("msg", n.alert);
    notes.push_back(std::move(n));
  }
  // Cancelling waits until every text is ready, so the early returns above leave the earlier
  // reminders pending.
  ctx.notifications.cancelAll();
  plat::NotificationId last = 0;
  const int days[] = {2, 7, 14};
  // days has three entries, so reminderClues must not return more than three. The first delay is 2
  // * 86400 = 172800 seconds.
  for (std::size_t k = 0; k < notes.size(); ++k) last = ctx.notifications.schedule(days[k] * 86400.0, notes[k]);
  return last;
}

}  // namespace scenes::play_extras
