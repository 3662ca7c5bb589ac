#pragma once
// The daily table: today and the six days before it, three puzzles a day. A solved cell shows a
// check; an unsolved one opens "scene_daily_puzzle", downloading its file first when it is not
// cached (a spinner on the cell meanwhile). Nothing opens before the network clock has synced in
// this run: the no-connection dialog instead.
//
// Parameters of "scene_daily_puzzle" (SceneParams::values, the keys its DailyPuzzleParams reads):
//   "puzzle"          the cell's record as JSON, its puzzleId replaced by the cell's status key
//   "statusKey"       the cell's status key ("2017-6-5-2-puzz_107")
//   "today"           the row's weekday name
//   "puzzleOrder"     the cell's order, 1 to 3
//   "rowDate"         the row's date ("2017-6-5")
//   "puzzleFileName"  "puzz_" + n, without ".txt"
//   "poolSize"        the pool size the row was built with
//
// Named objects (tests and scripts: `tap NAME`); rows exist only while drawn:
//   "dtList"                            the table view
//   "dtTitleRow", "dtTitleLine"         the title row and its line of text
//   "dtRow_<k>"                         day row k (1 = today, 7 = six days ago)
//   "dtCell_<k>_<i>"                    cell of order i (1 to 3) of row k: taps go here
//   "dtNumber_<k>_<i>", "dtCheck_<k>_<i>", "dtSpinner_<k>_<i>"   its number, check image, spinner
//   "dtWeekday_<k>", "dtDate_<k>"       the row's weekday name and date
//   "dtHeader", "dtSound", "dtBack"     the header image, the sound switch, the back button
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/event_bus.hpp"
#include "platform/display/scenes.hpp"
#include "platform/display/widgets.hpp"
#include "scenes/app_context.hpp"

namespace scenes {

// The title row's line for c solved daily puzzles.
std::string dailyTitleLine(std::int64_t c);

class scene_dailytable : public plat::Scene {
 public:
  static constexpr const char* kName = "scene_dailytable";
  static constexpr const char* kDailyPuzzleScene = "scene_daily_puzzle";
  static constexpr double kTitleRowHeight = 600, kRowHeight = 200;
  static constexpr int kDays = 7;

  explicit scene_dailytable(AppContext& ctx) : ctx_(ctx) {}

 protected:
  void create(const plat::SceneEvent& ev) override;
  void show(const plat::SceneEvent& ev) override;
  void hide(const plat::SceneEvent& ev) override;

 private:
  struct CellRef {
    int row = 1;  // k
    int order = 1;
    int fileNumber = 1;
    std::string statusKey, weekdayName, rowDate, fileName;
    std::int64_t poolSize = 0;
  };
  void createHeader();
  void renderRow(plat::RowRenderEvent& ev);
  void renderTitle(plat::TableRow& row, plat::Group& content);
  void renderDay(plat::TableRow& row, plat::Group& content);
  void gotoPuzzle(const CellRef& cell);
  void showNoConnection();

  AppContext& ctx_;
  plat::TableView* list_ = nullptr;
  plat::EventBus::Subscription appEvents_;
  // Set by a tap that starts a download: the first download to end opens its puzzle.
  bool openOnDownload_ = false;
};

}  // namespace scenes
