#pragma once
// What the story and the daily play screens share: the board (header with title and balance,
// clue area, keyboard with holder, check button and lamp), the answer check, the hints and the
// lamp's timer, the well-done panel, the free-hints and ask-friends overlays, the reminders and
// the application events. A screen says what differs through the hooks below; the play logic
// lives here once.
//
// Layers, bottom to top: background, keyboard, clue area, header, well-done panel.
// Named objects (tests and scripts):
//   "playBackground"; header: "header", "levelNum" (title), "backButton" (150 x 150 tap square),
//   "addCoins" (coin icon), "coinsCount" (balance), "coinsArea" (200 x 120 tap area, story only);
//   board: "keyboard", "holder", "key_1".."key_20", "checkOn", "onLamp", "clue_1".."clue_6",
//   "finger"; well done: "wellDone" (panel), "wellDoneText", "nextButton" ("التالي").
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/board/clues_area.hpp"
#include "core/board/syl_kb.hpp"
#include "core/model/puzzle.hpp"
#include "platform/display/scenes.hpp"
#include "platform/display/widgets.hpp"
#include "scenes/app_context.hpp"

namespace scenes {

class PlayScreenBase : public plat::Scene {
 public:
  static constexpr std::int64_t kHintRearmMs = 8000;
  static constexpr std::int64_t kNextRebuildMs = 500;
  static constexpr std::int64_t kAskFriendsMs = 100;
  static constexpr std::int64_t kAdPanelDelayMs = 2000;

  explicit PlayScreenBase(AppContext& ctx);
  ~PlayScreenBase() override;

  // Saves the whole screen as "Q.png" in the documents folder and opens "overlay_askfriends"
  // 100 ms later; the free-hints overlay calls it on the screen beneath it.
  void askFriends();

  // Read-outs for tests and the overlays above.
  core::puzzle* puzzleObject() const { return currentPuzzle.get(); }
  core::SylKB* keyboard() const { return kb; }
  core::CluesArea* clues() const { return cluesArea; }
  bool hintPending() const { return hintTimer != 0; }

 protected:
  // ---- shared steps
  // Background and layers; call first in create.
  void buildFrame();
  // The record check, keyboard, clue area and header. A refused record (console line
  // "puzzle==6" or "syls==16 or 20") gets the header alone; false then.
  bool setPuzzle();
  static std::optional<std::string> recordFault(const core::PuzzleRecord& r);
  bool createKeyboardForPuzzle(core::puzzle& p);
  void createCluesAreaForPuzzle(core::puzzle& p) { createCluesArea(p); }
  void createCluesArea(core::puzzle& p);
  void createHeader();
  void createBackButton(plat::Group& group, double x, double y);
  // Cancels a pending arm; lights the lamp after delay ms.
  void checkIfHintsAvailable(std::int64_t delay);
  void checkWord();
  void hintTapped();
  void showWillDone(std::int64_t delay);
  void removeWellDone();
  void showGetHints();
  void selectShareNetwork();
  void cleanUp();
  void scheduelClueHint();
  void handleSysEvents(const plat::Json& e);
  // Show "will": the balance and application events; hide "did": no more.
  void startListening();
  void stopListening();
  // Shared hide "will": lamp timer, cleanUp, banner, reminders.
  void hideWill();
  // A message dialog with one "حســـــــــناً" button that leads to `to` (slide left, 300 ms).
  void showLeavingDialog(const std::string& title, const std::string& body, const std::string& to);
  // Removes the old keyboard and builds one for the present puzzle (no record check).
  void rebuildKeyboard();

  // ---- what a screen decides
  // Breadcrumbs of the shared steps (the daily screen writes none of them).
  virtual void crumb(const std::string& text);
  virtual std::string titleText() const = 0;
  // As the clue area is made.
  virtual void onCreateCluesArea() {}
  virtual std::string backScene() const = 0;
  // The "P1" gate's window in seconds.
  virtual std::int64_t adWindowSeconds() const = 0;
  // The header's invisible tap area beside the coin icon.
  virtual bool hasCoinsTapArea() const { return false; }
  // Whether a correct answer stores the clue's full count.
  virtual bool savesAnswers() const { return true; }
  virtual void onCheckTapped() {}
  // A match, before anything is saved (the once-only reports of the first levels).
  virtual void onAnswerMatched(const core::ClueRecord& clue) { (void)clue; }
  // After the correct answer's sound, while clues stay open.
  virtual void onCorrectAnswer(const core::ClueRecord& clue, int answered) {
    (void)clue;
    (void)answered;
  }
  // After a correct answer, whatever the count (the tutorial's step).
  virtual void afterAnswer() {}
  virtual void onHintTapped() {}
  virtual void onLampLit() {}
  virtual void onBalance(std::int64_t newTotal);
  virtual void finishedPuzzle() = 0;
  virtual void nextClicked() = 0;

  AppContext& ctx_;
  double W = 800, H = 1422;
  std::unique_ptr<core::puzzle> currentPuzzle;
  // The puzzle the old keyboard still shows until the next one is built.
  std::unique_ptr<core::puzzle> retiredPuzzle;
  core::SylKB* kb = nullptr;
  core::CluesArea* cluesArea = nullptr;
  double headerH = 0, cluesAreaH = 0, kbH = 0;
  plat::Group* header = nullptr;
  plat::Text* levelNum = nullptr;
  plat::Text* coinsCount = nullptr;
  plat::Image* addCoins = nullptr;
  bool demoMode = false;
  plat::TimerId hintTimer = 0;
  plat::Group* wellDone = nullptr;
  plat::NotificationId clueReminder = 0;

  plat::Group* kbLayer = nullptr;
  plat::Group* cluesLayer = nullptr;
  plat::Group* headerLayer = nullptr;
  plat::Group* topLayer = nullptr;

 private:
  plat::EventBus::Subscription coinsSub_, sysSub_;
};

}  // namespace scenes
