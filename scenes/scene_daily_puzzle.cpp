/*
 * Plays one daily puzzle handed over by the table and does the day's bookkeeping when it is
 * solved. create decodes the scene parameters into members, makes the puzzle object from them and
 * lets the base class build the board. A finished puzzle passes through updateSolvedStatus, which
 * marks the cell, counts it and gives the coin when the whole date is done. Parameters or a record
 * that are refused end in a dialog leading back to the table.
 */
#include "scenes/scene_daily_puzzle.hpp"

#include <array>
#include <chrono>
#include <charconv>
#include <utility>

#include "scenes/daily_puzzle_manager.hpp"
#include "scenes/generic_overlay.hpp"
#include "scenes/play_extras.hpp"

namespace scenes {

using core::app_settings;
using plat::Json;
namespace jget = plat::jget;

plat::SceneParams DailyPuzzleParams::toParams() const {
  plat::SceneParams p;
  p.values = Json{{"puzzle", core::toJson(puzzle)}, {"statusKey", statusKey}, {"today", today},
                  {"puzzleOrder", puzzleOrder}, {"rowDate", rowDate}, {"puzzleFileName", puzzleFileName}};
  if (poolSize) p.values["poolSize"] = *poolSize;
  return p;
}

std::optional<DailyPuzzleParams> DailyPuzzleParams::fromParams(const plat::SceneParams& params) {
  const Json& v = params.values;
  const Json* record = jget::member(v, "puzzle");
  auto today = jget::str(v, "today");
  auto order = jget::integer(v, "puzzleOrder");
  auto rowDate = jget::str(v, "rowDate");
  auto file = jget::str(v, "puzzleFileName");
  // statusKey and poolSize may be absent; the other five may not. The range check on the order
  // also makes the later cast to int harmless.
  if (!record || !today || !order || !rowDate || !file || *order < 1 || *order > 3) return std::nullopt;
  auto decoded = core::recordFromJson(*record);
  if (!decoded) return std::nullopt;
  DailyPuzzleParams out;
  out.puzzle = std::move(*decoded.value);
  // Either way the status key and the record's id end up equal, so the solved mark goes under the
  // key the table looks up.
  if (auto key = jget::str(v, "statusKey")) {
    out.statusKey = *key;
    out.puzzle.puzzleId = *key;
  } else {
    out.statusKey = out.puzzle.puzzleId;
  }
  out.today = *today;
  out.puzzleOrder = static_cast<int>(*order);
  out.rowDate = *rowDate;
  out.puzzleFileName = *file;
  // A pool size out of range does not refuse the parameters; it stays unset and poolSize() falls
  // back to the setting.
  if (auto pool = jget::integer(v, "poolSize"); pool && *pool >= 1 && *pool <= daily_puzzle_manager::kMaxPoolSize)
    out.poolSize = *pool;
  return out;
}

namespace {
// "y-m-d" without leading zeros to a date with its day of the year; none when it is no date.
std::optional<plat::CivilTime> parseRowDate(const std::string& text) {
  int parts[3] = {0, 0, 0};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int k = 0; k < 3; ++k) {
    // from_chars stops at the first character that is not part of the number, so "2017-6-5" gives
    // 2017, 6 and 5 with a dash checked after the first two.
    auto [next, ec] = std::from_chars(p, end, parts[k]);
    if (ec != std::errc{} || next == p) return std::nullopt;
    p = next;
    if (k < 2) {
      if (p == end || *p != '-') return std::nullopt;
      ++p;
    }
  }
  // Text left over after the day makes the whole date invalid.
  if (p != end) return std::nullopt;
  using namespace std::chrono;
  year_month_day ymd{year(parts[0]), month(static_cast<unsigned>(parts[1])), day(static_cast<unsigned>(parts[2]))};
  // Catches dates the calendar does not have, such as 2017-2-30, before the day arithmetic below.
  if (!ymd.ok()) return std::nullopt;
  plat::CivilTime t;
  t.year = parts[0];
  t.month = parts[1];
  t.day = parts[2];
  // Days since January 1, plus one, so January 1 is day 1. For 2017-6-5 the difference is 155 and
  // yday is 156.
  t.yday = static_cast<int>((sys_days(ymd) - sys_days(year_month_day{ymd.year(), January, day(1)})).count()) + 1;
  return t;
}
}  // namespace

// The file number in each key depends on the pool size, so the caller must pass the one the table
// built its row with; another size can give keys under which nothing was marked.
std::optional<std::array<std::string, 3>> scene_daily_puzzle::dayKeys(const std::string& rowDate,
                                                                      std::int64_t poolSize) {
  auto date = parseRowDate(rowDate);
  if (!date) return std::nullopt;
  std::array<std::string, 3> keys;
  for (int i = 1; i <= 3; ++i) {
    // The table writes the row's own text in front, so the key matches its cells byte for byte.
    keys[static_cast<std::size_t>(i - 1)] =
        rowDate + "-" + std::to_string(i) + "-puzz_" + std::to_string(dailyFileNumber(*date, i, poolSize));
  }
  return keys;
}

bool scene_daily_puzzle::readParams(const plat::SceneParams& params) {
  auto p = DailyPuzzleParams::fromParams(params);
  // Members are changed only after the whole set has decoded; a refusal leaves them as they were.
  if (!p) return false;
  dailyPuzzle = std::move(p->puzzle);
  today = std::move(p->today);
  puzzleOrder = p->puzzleOrder;
  rowDate = std::move(p->rowDate);
  puzzleFileName = std::move(p->puzzleFileName);
  poolSize_ = p->poolSize;
  return true;
}

std::int64_t scene_daily_puzzle::poolSize() const {
  // The table's own value comes first, then the setting if it is in range, then the setting's
  // default, and 1 when there is no usable default.
  if (poolSize_) return *poolSize_;
  // As the daily manager reads it: out of range is its default.
  std::int64_t n = ctx_.settings.getInt(app_settings::numOfDPZ);
  if (n >= 1 && n <= daily_puzzle_manager::kMaxPoolSize) return n;
  const Json* def = ctx_.settings.defaultOf(app_settings::numOfDPZ);
  auto d = def ? jget::asInteger(*def) : std::nullopt;
  return d.value_or(1);
}

std::string scene_daily_puzzle::titleText() const { return "لغز " + today + " " + std::to_string(puzzleOrder); }

void scene_daily_puzzle::onCreateCluesArea() { ctx_.fabric.log("scene_daily_puzzle:create"); }

void scene_daily_puzzle::create(const plat::SceneEvent& ev) {
  buildFrame();
  if (!ev.params || !readParams(*ev.params)) {
    ctx_.console.print("scene_daily_puzzle: parameters refused");
    // This path never reaches setPuzzle, so it makes the header itself. When setPuzzle refuses a
    // record it has already made the header, and the branch below adds just the dialog.
    createHeader();
    showNoConnection();
    return;
  }
  ctx_.fabric.log("daily_puzzle: createPuzzleObject " + dailyPuzzle.puzzleId);
  currentPuzzle = std::make_unique<core::puzzle>(dailyPuzzle, ctx_.progress, ctx_.console);
  if (!setPuzzle()) {
    showNoConnection();
    return;
  }
  demoMode = false;
  checkIfHintsAvailable(kArmMs);
  if (currentPuzzle->isSolvedPuzzle()) {
    // Solved before the mark was written (a run that ended in between): mark it now, and the
    // panel leads back to the table.
    kb->cleanPuzzle();
    showWillDone(0);
    updateSolvedStatus();
  }
}

void scene_daily_puzzle::show(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Will) {
    startListening();
    ctx_.nav().returnTo = kTable;
    return;
  }
  // kb is null when create refused the puzzle, and then there is no lamp to arm. Otherwise this
  // cancels the arm made in create, so the five seconds count from the moment the screen is in
  // view.
  if (kb) checkIfHintsAvailable(kArmMs);
  ctx_.ads.banners->show();
  ctx_.analytics.reportOnce("OpenedDailyPuzzleScene");
}

void scene_daily_puzzle::hide(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Will) {
    hideWill();
    ctx_.ads.banners->hide();
    scheduelClueHint();
    return;
  }
  manager().removeHidden();
  stopListening();
}

void scene_daily_puzzle::onCheckTapped() { ctx_.fabric.log("daily_puzzle: checkWord"); }

void scene_daily_puzzle::finishedPuzzle() {
  kb->cleanPuzzle();
  ctx_.analytics.report("Daily", "SolvedbyDate", rowDate + std::to_string(puzzleOrder));
  ctx_.analytics.report("Daily", "SolvedbyPuzzle", puzzleFileName);
  bool requested = play_extras::showFullscreenAdIfDue(ctx_, kAdWindowSeconds);
  // When an ad was requested the panel waits two seconds; otherwise it comes at once.
  showWillDone(requested ? kAdPanelDelayMs : 0);
  updateSolvedStatus();
}

void scene_daily_puzzle::updateSolvedStatus() {
  const std::string key = currentPuzzle->getID();
  // Makes the bookkeeping run once per cell: create and finishedPuzzle both come here, and a
  // second call must not count the puzzle or pay the coin again.
  if (ctx_.dailyStatus.get(key) == true) return;
  // The mark has to be stored before the three cells are checked below, since this cell is one of
  // them.
  ctx_.dailyStatus.set(key, true);
  ctx_.settings.inc(app_settings::numOfDailySolved);
  auto keys = dayKeys(rowDate, poolSize());
  // With an unreadable date the mark and the count stay, but no coin is given.
  if (!keys) return;
  for (const auto& k : *keys)
    if (ctx_.dailyStatus.get(k) != true) return;
  giveCoinsForSolvingDaily();
}

void scene_daily_puzzle::giveCoinsForSolvingDaily() {
  DialogParams p;
  p.title = "رائع";
  p.messageBody = "حللت الغاز يوم " + today + "\n" + "وحصلت على مساعدة للغد";
  p.positiveText = "حســـــــــناً";
  showDialog(manager(), std::move(p));
  // The coin is added as the dialog is opened and does not depend on its button being tapped.
  ctx_.coins.update(1);
}

void scene_daily_puzzle::showNoConnection() {
  showLeavingDialog("لا يوجد إتصال", "لتحميل لغز اليوم\nتأكد من إتصالك بالإنترنت", kTable);
}

void scene_daily_puzzle::nextClicked() {
  ctx_.fabric.log("dailyPuzzle: nextClicked");
  manager().gotoScene(kTable, {plat::SceneEffect::SlideLeft, 300, {}});
}

}  // namespace scenes
