/*
 * Builds a play screen in layers and turns presses on its keyboard into changes of the clue area,
 * the stored puzzle and the balance. buildFrame has to run before setPuzzle, which uses the sizes
 * and layers it sets; setPuzzle then makes keyboard, clue area and header in that order. From
 * there checkWord and hintTapped drive the play and call the virtual hooks at fixed points. kb,
 * cluesArea and currentPuzzle may be null after a refused record, so the handlers test them first.
 */
#include "scenes/play_screen_base.hpp"

#include <algorithm>
#include <utility>

#include "banks/string_utils.hpp"
#include "core/model/answer_check.hpp"
#include "scenes/generic_overlay.hpp"
#include "scenes/play_extras.hpp"

namespace scenes {

namespace {
constexpr const char* kOkText = "حســـــــــناً";
}  // namespace

PlayScreenBase::PlayScreenBase(AppContext& ctx) : ctx_(ctx) {}

PlayScreenBase::~PlayScreenBase() = default;

void PlayScreenBase::crumb(const std::string& text) { ctx_.fabric.log(text); }

void PlayScreenBase::buildFrame() {
  plat::Stage& st = stage();
  W = st.contentWidth();
  H = st.contentHeight();
  auto* bg = view().add<plat::Rect>(W, H);
  bg->setName("playBackground");
  bg->setAnchor(0, 0);
  bg->setFillColor(core::toColor(core::Theme::colorPuzzleSceneBG));
  // The order of these adds is the stacking order. Since each part goes into its own layer, a
  // keyboard rebuilt later still lies under the clues and the header.
  kbLayer = view().add<plat::Group>();
  cluesLayer = view().add<plat::Group>();
  headerLayer = view().add<plat::Group>();
  topLayer = view().add<plat::Group>();
}

// Returns the rule that was broken, or nothing for a good record. The clue count is tested first:
// five clues give "puzzle==6" whatever their syllables, six clues with 18 syllables give "syls==16
// or 20".
std::optional<std::string> PlayScreenBase::recordFault(const core::PuzzleRecord& r) {
  if (r.clues.size() != 6) return "puzzle==6";
  auto syls = core::syllableTotal(r);
  if (syls != 16 && syls != 20) return "syls==16 or 20";
  return std::nullopt;
}

bool PlayScreenBase::setPuzzle() {
  crumb("setPuzzle");
  if (!currentPuzzle) return false;
  if (auto fault = recordFault(currentPuzzle->data)) {
    ctx_.console.print(*fault);
    // The header carries the back button, so the player can still leave a screen whose puzzle was
    // refused.
    createHeader();
    return false;
  }
  if (!createKeyboardForPuzzle(*currentPuzzle)) {
    createHeader();
    return false;
  }
  createCluesArea(*currentPuzzle);
  return true;
}

// Splits the height into bands and centres the keyboard in the third. With H 1422 they are 99.54,
// 639.9 and 540.36 high, which puts the centre at 1009.62 and leaves a tenth of the screen free
// below.
bool PlayScreenBase::createKeyboardForPuzzle(core::puzzle& p) {
  crumb("createKeyboardForPuzzle");
  headerH = 0.07 * H;
  cluesAreaH = 0.45 * H;
  kbH = 0.38 * H;
  kb = core::SylKB::create(*kbLayer, ctx_.board, W, kbH, p);
  // The bands stay set when no keyboard comes back, so createHeader can use them.
  if (!kb) return false;
  kb->setPosition(W / 2, headerH + cluesAreaH + kbH / 2);
  kb->setOnCheckTapped([this] { checkWord(); });
  kb->setOnHintTapped([this](const plat::TouchEvent&) { hintTapped(); });
  return true;
}

void PlayScreenBase::createCluesArea(core::puzzle& p) {
  // Runs before the new area exists, so an override must not expect cluesArea to point to it.
  onCreateCluesArea();
  crumb("createCluesArea puzzleID " + p.getID());
  cluesArea = cluesLayer->add<core::CluesArea>(ctx_.board, W / 2, headerH + cluesAreaH / 2, W / 3, cluesAreaH / 2, 2,
                                               3, p);
  createHeader();
}

void PlayScreenBase::createHeader() {
  // A later puzzle on the same screen keeps the first header; its title is not refreshed here.
  if (header) return;
  // Zero means that the record was refused before createKeyboardForPuzzle set the bands. The
  // fractions must match the ones there.
  if (headerH == 0) {
    headerH = 0.07 * H;
    cluesAreaH = 0.45 * H;
    kbH = 0.38 * H;
  }
  plat::Stage& st = stage();
  header = headerLayer->add<plat::Group>();
  header->setName("header");
  header->setPosition(W / 2, 0.035 * H + 10);
  // The bar keeps its height where the band allows it, so on flat screens it stays out of the cards.
  const double barH = std::min(W * 112.0 / 800.0, headerH + 10);
  // At W 800 and H 1422 the width asks for 112, but the band allows 99.54 + 10, so the bar is
  // 109.54 high.
  st.newImage(*header, "res/header1.png", W, barH);
  // The bar's picture carries the game's name; the level title stands on a plate of its colour.
  auto* plate = header->add<plat::Rect>(0.5 * W, 0.8 * barH, 0.2 * barH);
  plate->setName("titlePlate");
  plate->setFillColor({0.19, 0.35, 0.37, 1});

  levelNum = header->add<plat::Text>(titleText(), "AGOOGLE", 50);
  levelNum->setName("levelNum");
  levelNum->setAlpha(0.8);
  levelNum->setY(-10);

  createBackButton(*header, W / 2 - 50, 0);

  const double iconX = -(W / 2 - 50);
  addCoins = st.newImage(*header, "res/Coins-icon.png", 60, 60);
  addCoins->setName("addCoins");
  addCoins->setPosition(iconX, 0);
  addCoins->setAlpha(0.7);
  coinsCount = header->add<plat::Text>(std::to_string(ctx_.coins.coins()), "AGOOGLE", 40);
  coinsCount->setName("coinsCount");
  coinsCount->setPosition(iconX + 70, -3);

  auto open = [this](const plat::TouchEvent&) {
    showGetHints();
    return true;
  };
  if (hasCoinsTapArea()) {
    // Hidden but hit-testable, so it takes taps without being drawn and widens the target around
    // the 60 x 60 icon.
    auto* area = header->add<plat::Rect>(200, 120);
    area->setName("coinsArea");
    area->setPosition(iconX, 0);
    area->setFillColor({1, 1, 1, 0});
    area->setVisible(false);
    area->setHitTestable(true);
    area->addTapListener(open);
  }
  coinsCount->addTapListener(open);
  addCoins->addTapListener(open);
}

void PlayScreenBase::createBackButton(plat::Group& group, double x, double y) {
  auto* img = stage().newImage(group, "res/bb.png", 70, 70);
  img->setPosition(x, y);
  auto* square = group.add<plat::Rect>(150, 150);
  square->setName("backButton");
  square->setPosition(x, y);
  square->setFillColor({1, 1, 1, 0});
  square->setVisible(false);
  square->setHitTestable(true);
  // The tap listener sits on the square and not on the 70 x 70 picture, which gives the finger
  // more room.
  square->addTapListener([this](const plat::TouchEvent&) {
    manager().gotoScene(backScene(), {plat::SceneEffect::SlideLeft, 300, {}});
    return true;
  });
}

// At most one arm is pending, so a new call restarts the wait.
void PlayScreenBase::checkIfHintsAvailable(std::int64_t delay) {
  timers().cancel(hintTimer);
  hintTimer = timers().after(delay, [this] {
    // Cleared first, because a value other than 0 is what hintPending reads as a waiting timer.
    hintTimer = 0;
    crumb("checkIfHintsAvailable");
    if (!kb) return;
    core::hintButton& lamp = *kb->holder->hintsButton;
    lamp.show();
    lamp.turnOn();
    ctx_.sounds.play(ctx_.sounds.hintAvailable);
    onLampLit();
  });
}

// Compares the entered syllables with the clues still open. A miss leaves puzzle and clue area
// untouched; a match is revealed, reported to the hook, stored if the screen wants it, and then
// counted.
void PlayScreenBase::checkWord() {
  crumb("checkWord");
  onCheckTapped();
  if (!kb || !cluesArea || !currentPuzzle) return;
  auto entered = kb->getEnteredSyls();
  // An empty holder (the button still fading after a correct answer) is no entry.
  if (entered.empty()) return;
  const auto& clues = currentPuzzle->getClues();
  auto match = core::matchEntry(entered, clues, cluesArea->getRandomUnsolvedClue(), ctx_.console);
  if (!match) {
    ctx_.console.print("Wrong answer");
    ctx_.sounds.play(ctx_.sounds.wrongWord);
    kb->showWrong();
    return;
  }
  const int i = *match;
  // The match is an index from 1, while the clue list counts from 0.
  const core::ClueRecord& clue = clues[static_cast<std::size_t>(i - 1)];
  cluesArea->revealClue(i);
  crumb("Correct answer " + banks::joinLetters(clue.answer));
  onAnswerMatched(clue);
  if (savesAnswers()) currentPuzzle->saveRevealedClueAll(i);
  kb->destroyCurrentTiles();
  // Counted after revealClue, so n includes the answer just given.
  const int n = cluesArea->numOfAnswered();
  // The last answer goes to finishedPuzzle instead of onCorrectAnswer; afterAnswer follows in both
  // cases.
  if (n == static_cast<int>(cluesArea->tiles.size())) {
    finishedPuzzle();
    ctx_.sounds.play(ctx_.sounds.clearedLevel);
  } else {
    ctx_.sounds.play(ctx_.sounds.correctWord);
    onCorrectAnswer(clue, n);
  }
  // With six clues in a checked record, the fifth answer leaves one open, which gives the advert
  // time to load before the level ends.
  if (n == 5) play_extras::possiblyLoadAd(ctx_, adWindowSeconds());
  afterAnswer();
}

// Spends one coin on a hint while the lamp is lit. With no coins it offers the free hints instead
// and leaves the lamp on, so the player can press again once the balance has grown.
void PlayScreenBase::hintTapped() {
  if (!kb || !cluesArea || !currentPuzzle) return;
  core::hintButton& lamp = *kb->holder->hintsButton;
  if (!lamp.isOn) return;
  if (ctx_.coins.coins() <= 0) {
    showGetHints();
    return;
  }
  // The coin is taken inside this branch, so a press that yields no hint costs nothing, though the
  // lamp still goes out and waits 8 seconds.
  if (auto hint = cluesArea->giveHint()) {
    kb->partiallySolve(hint->first, hint->second);
    ctx_.sounds.play(ctx_.sounds.hintGiven);
    currentPuzzle->saveRevealedClue(hint->first, hint->second);
    ctx_.coins.update(-1);
  }
  lamp.turnOff();
  onHintTapped();
  checkIfHintsAvailable(kHintRearmMs);
}

// Clearing the pointer lets showWillDone and other callers use this whether or not a panel is up.
void PlayScreenBase::removeWellDone() {
  if (wellDone) wellDone->removeSelf();
  wellDone = nullptr;
}

void PlayScreenBase::showWillDone(std::int64_t delay) {
  crumb("showWillDone puzzleID " + (currentPuzzle ? currentPuzzle->getID() : std::string()));
  removeWellDone();
  wellDone = topLayer->add<plat::Group>();
  wellDone->setName("wellDone");
  wellDone->setPosition(W / 2, headerH + cluesAreaH + kbH / 2);
  auto* text = wellDone->add<plat::Text>("أحسنت", "AGOOGLE", 70);
  text->setName("wellDoneText");
  plat::ButtonOptions o;
  o.id = "nextButton";
  o.width = 300;
  o.height = 110;
  o.cornerRadius = 15;
  o.label = "التالي";
  o.font = "AGOOGLE";
  o.fontSize = 54;
  o.fillDefault = {0.9, 0.9, 0.9, 1};
  o.fillOver = {0.9, 0.9, 0.9, 0.8};
  o.labelDefault = {0.15, 0.2, 0.22, 1};
  o.labelOver = {0.15, 0.2, 0.22, 0.8};
  auto* next = wellDone->add<plat::Button>(stage(), o);
  next->setName("nextButton");
  next->setY(150);
  next->onRelease = [this](plat::Button&, const plat::TouchEvent&) { nextClicked(); };
  // Starts transparent and squeezed to a hundredth of its width; after the delay the tween opens
  // it within 200 ms.
  wellDone->setAlpha(0);
  wellDone->setXScale(0.01);
  plat::Tween in;
  in.delay = delay;
  in.time = 200;
  in.easing = plat::Easing::OutQuart;
  in.alpha = 1;
  in.xScale = 1;
  stage().transitions().to(wellDone, in);
}

void PlayScreenBase::showGetHints() {
  plat::OverlayOptions o;
  o.isModal = true;
  o.effect = plat::SceneEffect::ZoomOutInFade;
  o.time = 400;
  manager().showOverlay("overlay_gethints", std::move(o));
}

void PlayScreenBase::askFriends() {
  // The picture is taken before the overlay is asked for, so the overlay is not in it. Without a
  // path the overlay still opens.
  if (auto path = ctx_.files().docPath("Q.png")) stage().saveScreen(*path);
  timers().after(kAskFriendsMs, [this] { selectShareNetwork(); });
}

void PlayScreenBase::selectShareNetwork() {
  plat::OverlayOptions o;
  o.isModal = true;
  // Only over this screen: the player may have left it since the share was asked for.
  o.over = instance();
  manager().showOverlay("overlay_askfriends", std::move(o));
}

void PlayScreenBase::cleanUp() {
  crumb("scene_puzzle:cleanUp");
  if (kb) kb->cleanUp();
}

void PlayScreenBase::scheduelClueHint() {
  crumb("scheduelClueHint");
  if (!cluesArea || !currentPuzzle) return;
  // A result of 0 means nothing was scheduled, so the earlier handle is kept. The false stops a
  // second breadcrumb, as crumb has already run above.
  if (auto id = play_extras::scheduelClueHint(ctx_, *cluesArea, *currentPuzzle, false)) clueReminder = id;
}

void PlayScreenBase::handleSysEvents(const plat::Json& e) {
  // An event without a type reads as an empty string and is merely printed.
  auto type = plat::jget::str(e, "type").value_or("");
  ctx_.console.print("scene handleSysEvents " + type);
  if (type == "applicationSuspend") scheduelClueHint();
}

void PlayScreenBase::onBalance(std::int64_t newTotal) {
  if (coinsCount) coinsCount->setText(std::to_string(newTotal));
}

// Both callbacks hold this, so the subscriptions are kept as members and stopListening drops them.
// A balance event without an integer "newTotal" is ignored.
void PlayScreenBase::startListening() {
  coinsSub_ = ctx_.events().listen("OnCoinsChanged", [this](const plat::Json& e) {
    if (auto n = plat::jget::integer(e, "newTotal")) onBalance(*n);
  });
  sysSub_ = ctx_.events().listen("system", [this](const plat::Json& e) { handleSysEvents(e); });
}

void PlayScreenBase::stopListening() {
  coinsSub_.reset();
  sysSub_.reset();
}

// Without the cancel, the lamp could light and play its sound after the screen has gone.
void PlayScreenBase::hideWill() {
  timers().cancel(hintTimer);
  hintTimer = 0;
  cleanUp();
}

void PlayScreenBase::showLeavingDialog(const std::string& title, const std::string& body, const std::string& to) {
  DialogParams p;
  p.title = title;
  p.messageBody = body;
  p.positiveText = kOkText;
  plat::SceneInstance self = instance();
  plat::SceneManager* m = &manager();
  // Holds the scene's instance rather than this, because the screen may be gone when the button is
  // pressed; the press then leads nowhere.
  p.onComplete = [m, self, to](const std::string&, const ButtonReleaseEvent&) {
    if (!m->exists(self)) return;
    m->gotoScene(to, {plat::SceneEffect::SlideLeft, 300, {}});
  };
  showDialog(manager(), std::move(p));
}

// The handlers come off and kb is cleared before the old display is removed, so no press or timer
// reaches a keyboard on its way out. The puzzle that the old one shows has to live until this is
// done. Without a current puzzle, kb stays null.
void PlayScreenBase::rebuildKeyboard() {
  if (kb) {
    kb->removeCheckTapped();
    kb->removeHintTapped();
    core::SylKB* old = kb;
    kb = nullptr;
    old->removeDisplay();
  }
  if (currentPuzzle) createKeyboardForPuzzle(*currentPuzzle);
}

}  // namespace scenes
