#pragma once
// The daily play screen: one daily puzzle of a cell of the daily table, on the play-screen base.
// At its end the daily bookkeeping: "dailyStatusSaver" true under the status key, one more
// solved daily puzzle, and one coin with the "رائع" dialog once all three cells of the date are
// solved. "التالي", the back button and the back key lead to "scene_dailytable".
//
// Parameters (SceneParams::values, made by DailyPuzzleParams::toParams):
//   "puzzle"          the cell's record as JSON ({"puzzleId", "clues"}); its id is replaced by
//                     "statusKey" when that is given
//   "statusKey"       the cell's status key, e.g. "2017-6-5-2-puzz_107"
//   "today"           the weekday name of the cell's date ("الإثنين")
//   "puzzleOrder"     the cell's order in its day, 1 to 3
//   "rowDate"         the date as year-month-day without leading zeros ("2017-6-5")
//   "puzzleFileName"  "puzz_" + n, without ".txt"
//   "poolSize"        the pool size the table built its rows with (absent: the setting numOfDPZ)
// Parameters that are missing or of the wrong type, and a record that breaks the count rules,
// give the no-connection dialog, whose button goes back to the table.
//
// Named objects: those of PlayScreenBase (no "coinsArea").
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/model/puzzle_record.hpp"
#include "scenes/play_screen_base.hpp"

namespace scenes {

struct DailyPuzzleParams {
  core::PuzzleRecord puzzle;
  std::string statusKey;
  std::string today;
  int puzzleOrder = 1;
  std::string rowDate;
  std::string puzzleFileName;
  std::optional<std::int64_t> poolSize;

  plat::SceneParams toParams() const;
  // None when a field is missing or of the wrong type.
  static std::optional<DailyPuzzleParams> fromParams(const plat::SceneParams& params);
};

class scene_daily_puzzle : public PlayScreenBase {
 public:
  static constexpr const char* kName = "scene_daily_puzzle";
  static constexpr const char* kTable = "scene_dailytable";
  static constexpr std::int64_t kAdWindowSeconds = 120;
  static constexpr std::int64_t kArmMs = 5000;

  explicit scene_daily_puzzle(AppContext& ctx) : PlayScreenBase(ctx) {}

  // The status keys of the three cells of the date (rowDate "y-m-d") with that pool size.
  static std::optional<std::array<std::string, 3>> dayKeys(const std::string& rowDate, std::int64_t poolSize);

 protected:
  void create(const plat::SceneEvent& ev) override;
  void show(const plat::SceneEvent& ev) override;
  void hide(const plat::SceneEvent& ev) override;

  void crumb(const std::string&) override {}
  void onCreateCluesArea() override;
  std::string titleText() const override;
  std::string backScene() const override { return kTable; }
  std::int64_t adWindowSeconds() const override { return kAdWindowSeconds; }
  void onCheckTapped() override;
  void finishedPuzzle() override;
  void nextClicked() override;

 private:
  bool readParams(const plat::SceneParams& params);
  void updateSolvedStatus();
  void giveCoinsForSolvingDaily();
  void showNoConnection();
  std::int64_t poolSize() const;

  // The record the puzzle object reads; kept for the screen's life.
  core::PuzzleRecord dailyPuzzle;
  std::string today;
  int puzzleOrder = 1;
  std::string rowDate;
  std::string puzzleFileName;
  std::optional<std::int64_t> poolSize_;
};

}  // namespace scenes
