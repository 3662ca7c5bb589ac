/*
 * Builds a scrolling list of one title card and seven day rows, and leads from an unsolved cell to
 * the puzzle scene. While the scene is created the list only learns its row heights; the contents
 * are made in renderRow, from the settings and the daily store as they stand at that moment. A
 * tapped cell goes straight to gotoPuzzle or first through a download, whose callback may outlive
 * both the row and the scene and therefore holds weak pointers and a scene instance. Between show
 * and hide a system listener rebuilds the rows whenever the application resumes.
 */
#include "core/board/board_context.hpp"
#include "scenes/scene_dailytable.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "core/board/sounds.hpp"
#include "core/model/look.hpp"
#include "core/model/puzzle_record.hpp"
#include "scenes/generic_overlay.hpp"
#include "scenes/screen_header.hpp"

namespace scenes {

namespace {

using core::app_settings;
using plat::Json;

const plat::Color kDim{1, 1, 1, 0.6};
// The share of the title card's width inside its frame, with a margin.
constexpr double kTitleLineRoom = 0.9;

}  // namespace

// The count appears in the text only from 11 on: 0 to 10 give the general line about three new
// puzzles a day, 11 has a wording of its own, and 12 and above share the last form.
std::string dailyTitleLine(std::int64_t c) {
  if (c <= 10) return "كل يوم 3 الغاز جديدة";
  if (c == 11) return "أنهيت " + std::to_string(c) + " الغاز يومية";
  return "أنهيت " + std::to_string(c) + " لغز يومي";
}

void scene_dailytable::create(const plat::SceneEvent&) {
  plat::Stage& st = stage();
  addScreenBackground(st, view());
  // Rows get their contents through this callback, so the insertRow calls below carry nothing but
  // height and touch colour. The title must go in first: renderRow takes index 1 for it, and
  // renderDay takes index 2 as day 1.
  list_ = addScreenList(st, view(), "dtList", [this](plat::RowRenderEvent& ev) { renderRow(ev); });
  plat::TableRowOptions title;
  title.rowHeight = kTitleRowHeight;
  title.rowColorOver = {1, 1, 1, 0};
  list_->insertRow(title);
  for (int k = 1; k <= kDays; ++k) {
    plat::TableRowOptions day;
    day.rowHeight = kRowHeight;
    day.rowColorOver = {1, 1, 1, 0.15};
    list_->insertRow(day);
  }
  createHeader();

  ctx_.daily.refreshNumOfDailyPuzzles();
  const std::int64_t solved = ctx_.settings.getInt(app_settings::numOfDailySolved);
  // The test is for equality, so a milestone is reported only if the table is created while the
  // count stands exactly on it: going from 9 to 11 between two visits reports nothing for 10.
  for (std::int64_t c : {1, 10, 20, 30, 60, 100})
    if (solved == c) ctx_.analytics.reportOnce("dailySolved_" + std::to_string(c));
}

void scene_dailytable::createHeader() {
  plat::Stage& st = stage();
  const double W = st.contentWidth();
  const double y = addScreenHeader(ctx_, st, view(), "dt");

  st.newImage(view(), "res/bb.png", 70, 70)->setPosition(W - 55, y);
  // The picture is 70 wide, but this transparent square of 150 over it takes the taps. With alpha
  // 0 it depends on setHitTestable to be touched at all.
  auto* hit = view().add<plat::Rect>(150, 150);
  hit->setName("dtBack");
  hit->setPosition(W - 55, y);
  hit->setAlpha(0);
  hit->setHitTestable(true);
  hit->addTapListener([this](const plat::TouchEvent&) {
    manager().gotoScene("scene_mm", {plat::SceneEffect::SlideLeft, 300, {}});
    return true;
  });
  hit->addTouchListener([](const plat::TouchEvent&) { return true; });
}

void scene_dailytable::renderRow(plat::RowRenderEvent& ev) {
  plat::TableRow& row = ev.row;
  // Everything in a row hangs on this group, whose origin ends at the row's centre. Children
  // therefore use coordinates around (0, 0): negative x is left of the middle, negative y above
  // it.
  auto* content = row.view->add<plat::Group>();
  content->setPosition(row.width / 2, 0);
  // The group starts at the row's top edge and springs to the middle; y = 0 for the children is
  // the row's centre only once this has ended.
  stage().transitions().to(content, {.time = 2500, .easing = plat::Easing::OutElastic, .y = row.height / 2});
  if (row.index == 1)
    renderTitle(row, *content);
  else
    renderDay(row, *content);
}

void scene_dailytable::renderTitle(plat::TableRow& row, plat::Group& c) {
  plat::Stage& st = stage();
  row.background->setName("dtTitleRow");
  auto* img = core::imageUtil::scaleFit(st, c, "res/dailytitle.png", 400, 600, 1.1 * row.width, 1.1 * row.height);
  // Taller than its row, the card keeps its lower edge on the row's, clear of the first day.
  img->setPosition(0, std::min(0.0, (row.height - img->height()) / 2));
  auto* line = c.add<plat::Text>(dailyTitleLine(ctx_.settings.getInt(app_settings::numOfDailySolved)), "Aljazeera",
                                 42);
  line->setName("dtTitleLine");
  // Measured from the card's lower edge, not the row's, so the text follows the card when it is
  // shifted up. For a row of 600 and a card of 660 the card sits at -30 and the line at -30 + 330
  // - 70 = 230.
  line->setPosition(0, img->y() + img->height() / 2 - 70);
  // A line too long for the card shrinks to stay inside its frame.
  const double room = kTitleLineRoom * img->width(), natural = line->measuredWidth();
  const double k = natural > room && natural > 0 ? room / natural : 1.0;
  line->setScale(k, 0);
  st.transitions().to(line, {.time = 500, .delay = 1500, .easing = plat::Easing::OutElastic, .yScale = k});
}

// Lays out one card with the puzzle cells from the left and the weekday and date at the right. Day
// k is the row index less one, because the title holds index 1: row 2 is today, row 8 is six days
// ago.
void scene_dailytable::renderDay(plat::TableRow& row, plat::Group& c) {
  plat::Stage& st = stage();
  const int k = row.index - 1;
  const std::string ks = std::to_string(k);
  row.background->setName("dtRow_" + ks);
  // Read afresh at every build: the date, the pool size and the status store.
  DayRow day = ctx_.daily.dayRow(k);
  // Taken once per build and handed to the puzzle scene through CellRef, so the scene gets the
  // pool size this row was drawn with, even if the pool has been refreshed since.
  const std::int64_t pool = ctx_.daily.getNumOfDailyPuzzles();

  const double cardW = 0.96 * row.width, cardH = 180;
  auto* card = c.add<plat::RoundedRect>(cardW, cardH, 20);
  card->setFillColor(core::toColor(core::Theme::colorClueTile2));

  const double cellW = 0.7 * cardH, cellH = 0.88 * cardH;
  for (const DailyCell& cell : day.cells) {
    const std::string id = ks + "_" + std::to_string(cell.order);
    // Orders count from 1. In a row 640 wide the card is 614.4 and a cell 126, so the centres fall
    // at -234.2, -103.2 and 27.8, a step of 131 each.
    const double x = -cardW / 2 + 10 + cellW / 2 + (cell.order - 1) * (cellW + 5);
    auto* box = c.add<plat::RoundedRect>(cellW, cellH, 14);
    box->setName("dtCell_" + id);
    box->setFillColor({0.22, 0.4, 0.42, 0.4});
    box->setPosition(x, 0);
    if (cell.solved) {
      auto* check = st.newImage(c, "res/v2.png", 0.8 * cellW, 0.8 * cellW);
      check->setName("dtCheck_" + id);
      check->setPosition(x, 0);
      // A solved cell takes the tap and does nothing with it, so a finished puzzle cannot be
      // opened again from here.
      box->addTapListener([](const plat::TouchEvent&) { return true; });
      continue;
    }
    auto* number = c.add<plat::Text>(std::to_string(cell.order), "AGOOGLE", 60);
    number->setName("dtNumber_" + id);
    number->setColor(kDim);
    number->setPosition(x, 0);
    // A copy of all that gotoPuzzle needs. The listener and the download callback run long after
    // `day` and `cell` have gone out of scope.
    CellRef ref{k, cell.order, cell.fileNumber, cell.statusKey, day.weekdayName, day.rowDate, cell.fileName, pool};
    plat::Group* group = &c;
    box->addTapListener([this, ref, number, group, x, id](const plat::TouchEvent&) {
      // Without a synced clock the tap also goes to gotoPuzzle, which then shows the dialog; no
      // download is started in that case.
      if (!ctx_.clock.isSynced() || ctx_.daily.isCached(ref.fileNumber)) {
        gotoPuzzle(ref);
        return true;
      }
      // Download first, with a spinner in place of the number until it ends.
      openOnDownload_ = true;
      number->setVisible(false);
      auto* spinner = stage().newImage(*group, "res/loading.png", 60, 60);
      spinner->setName("dtSpinner_" + id);
      spinner->setPosition(x, 0);
      stage().transitions().to(spinner, {.time = 1000, .easing = plat::Easing::Linear, .delta = true,
                                         .iterations = 0, .rotation = 360.0});
      // The callback must find out whether the scene still exists before it touches a member, so
      // it carries the instance and a separate pointer to the context.
      const plat::SceneInstance self = instance();
      AppContext* ctx = &ctx_;
      // The spinner and the number are held weakly because their row can be rebuilt during the
      // download, for example by the reload on resume. The locks then yield null and the new row
      // is left alone.
      ctx_.daily.download(ref.fileNumber, [this, ctx, self, ref, spin = spinner->weak_from_this(),
                                           num = number->weak_from_this()](const plat::DownloadEvent& e) {
        // A download that ends once the table has gone or is leaving only fills the cache; `this`
        // may be gone.
        plat::Scene* table = ctx->scenes.find(self);
        if (!table || table != ctx->scenes.currentScene()) return;
        if (e.isError) {
          showNoConnection();
          return;
        }
        if (e.phase != "ended") return;
        if (auto s = spin.lock()) s->removeSelf();
        if (auto n = num.lock()) n->setVisible(true);
        // With two downloads running, the first to end clears the flag and opens its puzzle. The
        // second, should the table still be current, only gets its number back.
        if (openOnDownload_) {
          openOnDownload_ = false;
          gotoPuzzle(ref);
        }
      });
      return true;
    });
  }

  const double right = cardW / 2 - 24;
  auto* weekday = c.add<plat::Text>(day.weekdayName, "AGOOGLE", 60, 0, plat::Align::Right);
  weekday->setName("dtWeekday_" + ks);
  weekday->setColor(kDim);
  weekday->setAnchor(1, 0.5);
  weekday->setPosition(right, -28);
  auto* date = c.add<plat::Text>(day.rowDate, "AGOOGLE", 35, 0, plat::Align::Right);
  date->setName("dtDate_" + ks);
  date->setColor(kDim);
  date->setAnchor(1, 0.5);
  date->setPosition(right, 45);
}

// Both the direct tap and the finished download come through here, so this is the one place that
// tests the clock before a puzzle opens. The puzzle travels as JSON in the scene parameters.
void scene_dailytable::gotoPuzzle(const CellRef& cell) {
  if (!ctx_.clock.isSynced()) {
    showNoConnection();
    return;
  }
  auto record = ctx_.daily.getPuzzle(cell.fileNumber);
  if (!record) {
    // The cached file was broken and has been dropped; the next tap downloads it again.
    showNoConnection();
    return;
  }
  record->puzzleId = cell.statusKey;
  plat::SceneParams p;
  p.values = Json{{"puzzle", core::toJson(*record)}, {"statusKey", cell.statusKey}, {"today", cell.weekdayName},
                  {"puzzleOrder", cell.order},       {"rowDate", cell.rowDate},     {"puzzleFileName", cell.fileName},
                  {"poolSize", cell.poolSize}};
  manager().gotoScene(kDailyPuzzleScene, {plat::SceneEffect::SlideRight, 300, std::move(p)});
}

void scene_dailytable::showNoConnection() {
  DialogParams d;
  d.title = "لا يوجد إتصال";
  d.messageBody = "لتحميل لغز اليوم\nتأكد من إتصالك بالإنترنت";
  d.positiveText = "حســـــــــناً";
  showDialog(manager(), std::move(d), instance());
}

void scene_dailytable::show(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Will) {
    ctx_.nav().returnTo.reset();
    // The application may come back on another day, so the rows are rebuilt with fresh dates and
    // solved marks. The listener captures `this`, so its subscription must not outlast the scene.
    appEvents_ = ctx_.events().listen("system", [this](const Json& e) {
      if (plat::jget::str(e, "type").value_or("") != "applicationResume") return;
      list_->reloadData();
      ctx_.daily.refreshNumOfDailyPuzzles();
    });
  } else {
    ctx_.analytics.reportOnce("OpenedDailyTable");
  }
}

void scene_dailytable::hide(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Did) {
    // Ends the resume listener before hidden scenes are removed, so that no event reaches a table
    // that is no longer shown.
    appEvents_.reset();
    manager().removeHidden();
  }
}

}  // namespace scenes
