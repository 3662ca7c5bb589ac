/*
 * Runs the story levels on top of the shared play screen. It starts at the first unsolved level
 * after the saved one, saves each finished level and swaps in the next puzzle without leaving the
 * scene. Levels count from 1, and currentPuzzle and currentPuzzleIndex must change together.
 * Entering a later pack can be blocked by a daily-puzzle requirement, tested both on a plain step
 * and after skipping solved levels. The screen can also stand without a board, so kb and cluesArea
 * may be null.
 */
#include "scenes/scene_puzzle.hpp"

#include <algorithm>
#include <utility>

#include "banks/string_utils.hpp"
#include "scenes/generic_overlay.hpp"
#include "scenes/play_extras.hpp"

namespace scenes {

using core::app_settings;

int scene_puzzle::listSize() { return static_cast<int>(ctx_.storyList().size()); }

// Levels outside 1 to the list's size give null, which the callers read as the end of the list.
std::unique_ptr<core::puzzle> scene_puzzle::createPuzzleObject(int lvl) {
  const auto& list = ctx_.storyList();
  if (lvl < 1 || lvl > static_cast<int>(list.size())) return nullptr;
  const core::PuzzleRecord& record = list[static_cast<std::size_t>(lvl - 1)];
  crumb("createPuzzleObject " + record.puzzleId);
  return std::make_unique<core::puzzle>(record, ctx_.progress, ctx_.console);
}

// Moves lvl along with the search: if levels 5 and 6 are already solved, a call with 5 returns
// level 7 and leaves lvl at 7. When nothing is left it returns null with lvl one past the list.
std::unique_ptr<core::puzzle> scene_puzzle::firstUnsolvedFrom(int& lvl) {
  auto p = createPuzzleObject(lvl);
  // Bounded by the list: a lost settings file with the progress kept steps over every solved level.
  while (p && p->isSolvedPuzzle()) {
    ctx_.console.print("already solved this, advance");
    p = createPuzzleObject(++lvl);
  }
  return p;
}

void scene_puzzle::create(const plat::SceneEvent&) {
  crumb("scene_puzzle:create");
  buildFrame();
  // Clamped to the list before it narrows: the settings keep numbers up to 2^53.
  const std::int64_t saved = ctx_.settings.getInt(app_settings::maxSolvedLevelKey);
  // A saved level at or beyond the list's end makes this one more than the list holds, so no
  // puzzle is found and the end dialog follows.
  const int from = static_cast<int>(std::clamp<std::int64_t>(saved, 0, listSize())) + 1;
  int lvl = from;
  currentPuzzle = firstUnsolvedFrom(lvl);
  currentPuzzleIndex = lvl;
  if (!currentPuzzle) {
    // Past the end of the list: no board, the end dialog.
    currentPuzzleIndex = std::max(1, listSize());
    createHeader();
    showEndOfList();
    return;
  }
  // Tested only after a skip. Without one the level is the one the menu led to, and the menu has
  // already checked that pack's requirement.
  if (lvl != from && lockAfterSkip(from - 1, lvl)) {
    // No board: the header and its back button stay under the dialog.
    currentPuzzle.reset();
    createHeader();
    return;
  }
  // On false there is no board to work with, and the lines below use kb and the coin widgets
  // untested.
  if (!setPuzzle()) return;
  demoMode = false;
  if (currentPuzzleIndex == 1) {
    demoMode = true;
    demoStep = 1;
    doDemo();
    kb->holder->hintsButton->hide();
  }
  // The coins are laid out but transparent on levels 1 and 2; nextClicked fades them in on the way
  // to a later level.
  if (currentPuzzleIndex <= 2) {
    coinsCount->setAlpha(0);
    addCoins->setAlpha(0);
  }
  if (currentPuzzleIndex > 1) checkIfHintsAvailable(kCreateArmMs);
}

void scene_puzzle::show(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Will) {
    startListening();
    ctx_.nav().returnTo = kMenu;
    return;
  }
  if (kb && currentPuzzleIndex > 1) checkIfHintsAvailable(kShowArmMs);
  // Remembers whether this showing brought up the banner. Levels 1 and 2 go without, so
  // nextClicked has to show it when play moves on to level 3.
  bannerCreated = false;
  if (currentPuzzleIndex > 2) {
    ctx_.ads.banners->show();
    bannerCreated = true;
  }
  ctx_.analytics.reportOnce("OpenedPuzzleScene");
}

void scene_puzzle::hide(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Will) {
    crumb("scene_puzzle will hide");
    hideWill();
    crumb("scene_puzzle will hide after self:cleanup");
    ctx_.ads.banners->hide();
    scheduelClueHint();
    return;
  }
  crumb("scene_puzzle did hide");
  manager().removeHidden();
  crumb("after remove hidden");
  stopListening();
}

// Walks through the guided first level, one step a call: clue 3 alone, then clue 5 as well, then
// everything. create makes the first call and afterAnswer the later ones. The third step clears
// demoMode, which stops further calls.
void scene_puzzle::doDemo() {
  if (!kb || !cluesArea) return;
  if (demoStep == 1) {
    kb->hideAll();
    cluesArea->hideAll();
    kb->showSylsForClue(3);
    cluesArea->showClue(3);
  } else if (demoStep == 2) {
    kb->stopFinger();
    kb->showSylsForClue(5);
    cluesArea->showClue(5);
  } else if (demoStep == 3) {
    kb->stopFinger();
    kb->showAll();
    cluesArea->showAll();
    kb->stopDemo();
    demoMode = false;
  }
  ++demoStep;
}

void scene_puzzle::onCheckTapped() { ctx_.analytics.reportOnce("checkWord clicked"); }

void scene_puzzle::onAnswerMatched(const core::ClueRecord& clue) {
  if (currentPuzzleIndex == 1 || currentPuzzleIndex == 2)
    ctx_.analytics.reportOnce("level_" + std::to_string(currentPuzzleIndex) + "_" + banks::joinLetters(clue.answer));
}

// The level and the number of answers so far decide whether a prompt is due; most of the work is
// done by play_extras, and at most one prompt is shown per answer.
void scene_puzzle::onCorrectAnswer(const core::ClueRecord&, int answered) {
  auto prompt = play_extras::socialPromptFor(currentPuzzleIndex, answered);
  if (!prompt) return;
  if (prompt->report) ctx_.analytics.reportOnce(*prompt->report);
  if (prompt->kind == play_extras::SocialPrompt::Kind::SendToFriend)
    play_extras::showSendToFriendPrompt(ctx_, prompt->gift, currentPuzzleIndex);
  else
    play_extras::showKeepInTouchPrompt(ctx_);
}

void scene_puzzle::afterAnswer() {
  if (demoMode) timers().after(kDemoStepMs, [this] { doDemo(); });
}

void scene_puzzle::onHintTapped() {
  ctx_.analytics.report("Hardness", "level hardness", "used_hint_" + std::to_string(currentPuzzleIndex));
}

// The explanation waits a moment after the lamp lights. The flag is tested again when the timer
// fires, because a second lighting may have queued another timer: the first one to show the dialog
// clears it.
void scene_puzzle::onLampLit() {
  if (!ctx_.settings.getBool(app_settings::firstTurnOn)) return;
  timers().after(kExplanationMs, [this] { showHintExplanation(); });
}

void scene_puzzle::showHintExplanation() {
  if (!ctx_.settings.getBool(app_settings::firstTurnOn)) return;
  DialogParams p;
  p.title = "عند الحاجة";
  p.messageBody = "عندما تضغط على المصباح المضيء\nسيتم كشف بعض المقاطع";
  p.positiveText = "حســـــــــناً";
  // Marked once it shows: a screen left in the meantime leaves it to a later lighting.
  if (showDialog(manager(), std::move(p), instance())) ctx_.settings.set(app_settings::firstTurnOn, false);
}

void scene_puzzle::onBalance(std::int64_t newTotal) {
  PlayScreenBase::onBalance(newTotal);
  auto& tr = stage().transitions();
  if (coinsCount) {
    // Grows for 200 ms, then shrinks for 100. The second tween is delayed by exactly the first
    // one's length so that the two do not pull at the scale together.
    plat::Tween grow;
    grow.time = 200;
    grow.xScale = 1.5;
    grow.yScale = 1.5;
    tr.to(coinsCount, grow);
    plat::Tween back;
    back.delay = 200;
    back.time = 100;
    back.xScale = 1;
    back.yScale = 1;
    tr.to(coinsCount, back);
  }
  if (addCoins) {
    plat::Tween turn;
    turn.time = 300;
    turn.rotation = 90;
    tr.to(addCoins, turn);
  }
}

// True means the overlay has been shown, which finishedPuzzle takes as a reason to skip the
// full-screen ad. It happens at 20, 40 and so on up to 200; level 220 ends a pack too but returns
// false.
bool scene_puzzle::suggesShareFinishedPack() {
  if (currentPuzzleIndex % 20 != 0 || currentPuzzleIndex > 200) return false;
  plat::OverlayOptions o;
  o.isModal = true;
  o.params.values = plat::Json{{"levelReached", currentPuzzleIndex}};
  manager().showOverlay("overlay_finishedpack", std::move(o));
  return true;
}

// Needs a board, as currentPuzzle and kb are used untested. It saves the level, shows either the
// pack overlay or an ad if due, reports the progress and ends with the closing panel.
void scene_puzzle::finishedPuzzle() {
  crumb("finishedPuzzle puzzleID " + currentPuzzle->getID());
  kb->cleanPuzzle();
  // Written first: the pack overlay and everything after it see the level as solved.
  ctx_.settings.set(app_settings::maxSolvedLevelKey, currentPuzzleIndex);
  bool requested = false;
  if (!suggesShareFinishedPack()) requested = play_extras::showFullscreenAdIfDue(ctx_, kAdWindowSeconds);
  const std::string lvl = std::to_string(currentPuzzleIndex);
  ctx_.analytics.report("Progress", "Solved", "level_" + lvl);
  if (currentPuzzleIndex == 10 || currentPuzzleIndex == 20) ctx_.analytics.reportOnce("reached_level_" + lvl);
  play_extras::reportRaseed(ctx_, currentPuzzleIndex);
  // The panel waits only when an ad was actually requested, so it does not come up at the same
  // moment.
  showWillDone(requested ? kAdPanelDelayMs : 0);
}

void scene_puzzle::showEndOfList() {
  showLeavingDialog("ممتاز", "أنهيت كل الألغاز المتوفرة حالياء\nإدخل مجموعة اللغز اليومي لحل ألغاز جديدة", kMenu);
}

// Returns true when the dialog has been shown, and the caller must then stop. From 200 to 201 the
// pack goes from 10 to 11 and the requirement is tested; from 201 to 202 both lie in 11 and
// nothing is. A `finished` of 0 belongs to no pack, and packs below 11 have no lock.
bool scene_puzzle::showPackLock(int finished, int next) {
  const int pack = (next - 1) / 20 + 1;
  // Only a step into a later pack meets a lock; levels inside a pack never do.
  if (finished >= 1 && (finished - 1) / 20 + 1 == pack) return false;
  const int required = requiredDaily(pack);
  const auto d = ctx_.settings.getInt(app_settings::numOfDailySolved);
  if (pack < 11 || d >= required) return false;
  showLeavingDialog("المجموعة مغلقة",
                    "تحتاج لحل " + std::to_string(required) + " من الألغاز اليومية\n" + "حتى الآن حللت " +
                        std::to_string(d),
                    kMenu);
  return true;
}

// Example: the settings say 5 but levels up to 200 are solved, so the search lands on 201. Saving
// 200 makes pack 11 the menu's current one and passes the 140 levels the daily row asks for.
bool scene_puzzle::lockAfterSkip(int finished, int landed) {
  if (!showPackLock(finished, landed)) return false;
  // The levels skipped are solved: counting them keeps the menu on the locked pack and opens the
  // daily table, where the lock is lifted, even when the settings were far behind the progress.
  ctx_.settings.set(app_settings::maxSolvedLevelKey, landed - 1);
  return true;
}

void scene_puzzle::nextClicked() {
  crumb("nextClicked puzzleID " + (currentPuzzle ? currentPuzzle->getID() : std::string()));
  const int i = currentPuzzleIndex;
  if (i >= listSize()) {
    showEndOfList();
    return;
  }
  // Tested before the search, so a locked pack stops the step at once.
  if (showPackLock(i, i + 1)) return;
  // The skip over solved levels may land in a later pack: its lock is tested there too.
  int lvl = i + 1;
  // Kept in a local until every check has passed: on an early return the finished puzzle is still
  // the current one.
  auto next = firstUnsolvedFrom(lvl);
  if (!next) {
    showEndOfList();
    return;
  }
  if (lvl != i + 1 && lockAfterSkip(i, lvl)) return;
  // The old keyboard stays up until the delayed rebuild, so the puzzle it was built on must live
  // until then.
  retiredPuzzle = std::move(currentPuzzle);
  currentPuzzle = std::move(next);
  currentPuzzleIndex = lvl;
  removeWellDone();
  if (auto fault = recordFault(currentPuzzle->data)) {
    // A defect of the data: no board, the header and its back button stay.
    ctx_.console.print(*fault);
    // A hint timer left running would fire with no board. The pointers are cleared along with
    // their displays, since other methods test them for null, and the old puzzle goes last, after
    // the keyboard that used it.
    timers().cancel(hintTimer);
    hintTimer = 0;
    if (cluesArea) cluesArea->removeSelf();
    cluesArea = nullptr;
    if (kb) kb->removeDisplay();
    kb = nullptr;
    retiredPuzzle.reset();
    levelNum->setText(titleText());
    return;
  }
  cluesArea->setNewPuzzle(*currentPuzzle);
  // The clues change at once, but the title and the keyboard follow after a delay; only then may
  // the old puzzle be released.
  timers().after(kNextRebuildMs, [this] {
    crumb("nextClicked remove keyboard ");
    levelNum->setText(titleText());
    rebuildKeyboard();
    retiredPuzzle.reset();
  });
  if (kb) kb->holder->hintsButton->turnOff();
  checkIfHintsAvailable(kNextArmMs);
  if (currentPuzzleIndex > 2) {
    auto& tr = stage().transitions();
    plat::Tween in;
    in.alpha = 1;
    in.time = 500;
    in.delay = 2500;
    tr.to(coinsCount, in);
    // The same tween is used again with a longer delay, so the button appears half a second after
    // the count.
    in.delay = 3000;
    tr.to(addCoins, in);
    if (!bannerCreated) ctx_.ads.banners->show();
  }
}

}  // namespace scenes
