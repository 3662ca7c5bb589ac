#pragma once
// The story play screen: the next unsolved level of the story list, the tutorial on level 1, the
// finish with the pack overlay or the "P1" advert, "التالي" through the pack locks to the end of
// the list, the banner from level 3 on and the social prompts. No parameters; the back button,
// the back key and its dialogs lead to "scene_mm".
//
// Named objects: those of PlayScreenBase, with "coinsArea" beside the coin icon.
#include <cstdint>
#include <memory>

#include "scenes/play_screen_base.hpp"

namespace scenes {

class scene_puzzle : public PlayScreenBase {
 public:
  static constexpr const char* kName = "scene_puzzle";
  static constexpr const char* kMenu = "scene_mm";
  static constexpr std::int64_t kAdWindowSeconds = 150;
  static constexpr std::int64_t kCreateArmMs = 5000;
  static constexpr std::int64_t kShowArmMs = 10000;
  static constexpr std::int64_t kNextArmMs = 5000;
  static constexpr std::int64_t kDemoStepMs = 1000;
  static constexpr std::int64_t kExplanationMs = 500;

  explicit scene_puzzle(AppContext& ctx) : PlayScreenBase(ctx) {}

  // Daily puzzles the next button needs to step into pack p.
  static int requiredDaily(int pack) { return pack > 10 ? 20 * (pack - 10) : 0; }

  int level() const { return currentPuzzleIndex; }

 protected:
  void create(const plat::SceneEvent& ev) override;
  void show(const plat::SceneEvent& ev) override;
  void hide(const plat::SceneEvent& ev) override;

  std::string titleText() const override { return "لغز " + std::to_string(currentPuzzleIndex); }
  std::string backScene() const override { return kMenu; }
  std::int64_t adWindowSeconds() const override { return kAdWindowSeconds; }
  bool hasCoinsTapArea() const override { return true; }
  bool savesAnswers() const override { return currentPuzzleIndex > 1; }
  void onCheckTapped() override;
  void onAnswerMatched(const core::ClueRecord& clue) override;
  void onCorrectAnswer(const core::ClueRecord& clue, int answered) override;
  void afterAnswer() override;
  void onHintTapped() override;
  void onLampLit() override;
  void onBalance(std::int64_t newTotal) override;
  void finishedPuzzle() override;
  void nextClicked() override;

 private:
  std::unique_ptr<core::puzzle> createPuzzleObject(int level);
  // From `level` on, the first level not solved in the progress store (a console line
  // "already solved this, advance" per skip); null when the list ends first.
  std::unique_ptr<core::puzzle> firstUnsolvedFrom(int& level);
  void doDemo();
  bool suggesShareFinishedPack();
  void showHintExplanation();
  void showEndOfList();
  // The lock dialog when stepping from level `finished` (0: none) to level `next` enters a later
  // pack that needs more daily puzzles than are solved; false when the step is open.
  bool showPackLock(int finished, int next);
  // The same for the level a skip over solved levels lands on; a lock there stores the last
  // skipped level as the highest solved one.
  bool lockAfterSkip(int finished, int landed);
  int listSize();

  int currentPuzzleIndex = 0;
  int demoStep = 0;
  bool bannerCreated = false;
};

}  // namespace scenes
