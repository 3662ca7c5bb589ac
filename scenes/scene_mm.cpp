/*
 * Draws the main menu as one list and decides what each row opens. On creation the progress is
 * read from the settings, a promotion is chosen and a row plan is laid out from both; the list
 * then gets one row per plan entry. Drawing and touch handling both look up the plan by row index,
 * so the plan and the list must keep the same length and order. Progress is not read again while
 * the scene lives, except the count of solved daily puzzles, which is looked up when the current
 * pack is tapped.
 */
#include "core/board/board_context.hpp"
#include "scenes/scene_mm.hpp"

#include <algorithm>
#include <array>

#include "core/board/sounds.hpp"
#include "core/model/look.hpp"
#include "scenes/file_utils2.hpp"
#include "scenes/generic_overlay.hpp"
#include "scenes/screen_header.hpp"

namespace scenes {

namespace {

using core::app_settings;

constexpr int kPackSize = 20;
constexpr const char* kOk = "حســـــــــناً";
const plat::Color kWhite{1, 1, 1, 1};


// Base names, without extension, of both the resources and their copies. The numbers run from 20
// to 200 in steps of 20, the same levels at which scene_puzzle shows its finished-pack overlay.
// Copying and clearing of leftovers both walk this list, so a name added here is covered by both.
const std::array<const char*, 11> kShareImages = {
    "small_feature_graphic", "reache_20",  "reache_40",  "reache_60",  "reache_80", "reache_100",
    "reache_120",            "reache_140", "reache_160", "reache_180", "reache_200"};

}  // namespace

std::size_t removeShareImageLeftovers(plat::Files& files) {
  std::size_t removed = 0;
  for (const char* name : kShareImages) removed += files.removeWriteLeftovers(std::string(name) + ".png");
  return removed;
}

// Packs up to 10 need none; from there the demand starts at 15 and grows by 3 a pack: pack 11
// needs 15, pack 12 needs 18, pack 25 needs 57.
int getPackDailyRequirement(int p) { return p <= 10 ? 0 : 15 + 3 * (p - 11); }

// Packs 1 to 10 have written-out ordinals, 11 to 25 a number. Any other value, 0 or 26 for
// instance, gets the bare word without a number.
std::string packTitle(int p) {
  static const std::array<const char*, 10> kNames = {
      "المجموعة الأولى",  "المجموعة الثانية", "المجموعة الثالثة", "المجموعة الرابعة", "المجموعة الخامسة",
      "المجموعة السادسة", "المجموعة السابعة", "المجموعة الثامنة", "المجموعة التاسعة", "المجموعة العاشرة"};
  if (p >= 1 && p <= 10) return kNames[static_cast<std::size_t>(p - 1)];
  if (p >= 11 && p <= 25) return "المجموعة  " + std::to_string(p);
  return "مجموعة";
}

// With at least 12 packs and both options on, the promotions land on rows 7 and 16 and the daily
// row on 12. Without the daily row the second promotion moves up to 15, so code must ask the plan
// for a row's kind and not rely on a fixed index.
std::vector<scene_mm::RowPlan> scene_mm::rowPlan(int packCount, bool daily, bool promotion) {
  std::vector<RowPlan> rows{{RowKind::Title, 0}};
  // Stops at packCount as well as at `to`, so a short list simply leaves packs out. With 3 packs
  // the plan is title, 1, 2, 3, promotion, daily, promotion.
  auto packs = [&](int from, int to) {
    for (int p = from; p <= to && p <= packCount; ++p) rows.push_back({RowKind::Pack, p});
  };
  packs(1, 5);
  if (promotion) rows.push_back({RowKind::Promotion, 0});
  packs(6, 9);
  if (daily) rows.push_back({RowKind::Daily, 0});
  packs(10, 12);
  if (promotion) rows.push_back({RowKind::Promotion, 0});
  packs(13, packCount);
  return rows;
}

void scene_mm::copyShareImages() {
  if (ctx_.settings.getBool(app_settings::copiedshareimages)) return;
  fileUtils2 files(ctx_.files(), ctx_.console);
  bool all = true;
  for (const char* name : kShareImages) {
    // The copy runs before `all` is tested, so one failure does not keep the remaining pictures
    // from being tried.
    auto outcome = files.copyFile(std::string("res/share/") + name + ".png.txt", plat::BaseDir::Resources,
                                  std::string(name) + ".png", plat::BaseDir::Documents, true);
    all = all && outcome == CopyOutcome::Copied;
  }
  if (all) ctx_.settings.set(app_settings::copiedshareimages, true);
}

// Derives all the progress fields from the story list and the saved level, in an order that
// matters: packCount_ and listSolved_ feed the later lines. For 205 stories packCount_ is 224 / 20
// = 11, the last pack holding 5 levels.
void scene_mm::readState() {
  storyCount_ = static_cast<int>(ctx_.storyList().size());
  // A partial last pack gets its row too, so its levels stay reachable.
  packCount_ = (storyCount_ + kPackSize - 1) / kPackSize;
  // A negative saved value counts as nothing solved.
  maxSolved_ = std::max<std::int64_t>(0, ctx_.settings.getInt(app_settings::maxSolvedLevelKey));
  // A saved level past the list (an older list, a restored file) counts as the list solved.
  listSolved_ = storyCount_ > 0 && maxSolved_ >= storyCount_;
  // The next level to play, counted from 1. The minimum is taken in 64 bits before the cast, so a
  // huge saved number cannot overflow the int. With 19 solved the index is 20 and the pack 39 / 20
  // = 1; with 20 solved the index is 21 and the pack 40 / 20 = 2.
  currentIndex_ = static_cast<int>(std::min<std::int64_t>(maxSolved_, storyCount_)) + 1;
  // A solved list has no current pack: every row shows done, the partial last pack included.
  currentPlayingPack_ = listSolved_ ? packCount_ + 1 : (currentIndex_ + kPackSize - 1) / kPackSize;
  // Seven full packs, 140 levels. The dialog in dailyTouched spells the same 7 out in its text.
  dailyUnlocked_ = maxSolved_ >= 7 * kPackSize;
}

// Returns the one promotion that both promotion rows show, or nothing, in which case the plan gets
// no such rows. The last entry of the list is the default; a random one is drawn only if the app
// named in the configuration is already on the device's list.
std::optional<PromotionEntry> scene_mm::choosePromotion() {
  std::vector<PromotionEntry> entries;
  if (const plat::Json* list = ctx_.config.find("menuPromotion"); list && list->is_array()) {
    for (const auto& e : *list) {
      auto icon = plat::jget::str(e, "icon");
      auto title = plat::jget::str(e, "title");
      auto link = plat::jget::str(e, ctx_.device.isiOS ? "iosURL" : "androidURL");
      // An entry without an icon, a title or a link for the running platform is passed over.
      if (icon && title && link) entries.push_back({*icon, *title, *link});
    }
  }
  if (entries.empty()) return std::nullopt;
  const std::string featured = ctx_.config.get("crossRestrictedCodeName");
  bool installed = false;
  for (const auto& code : ctx_.appsProfile.getAppsList())
    installed = installed || (!featured.empty() && code == featured);
  // An empty featured name never counts as installed, so without that setting the choice is always
  // the last entry.
  if (!installed) return entries.back();
  // The upper bound is size - 1, the last valid index, so the default entry can be drawn too. The
  // list is known not to be empty here.
  auto i = ctx_.random.uniform(0, static_cast<std::int64_t>(entries.size()) - 1);
  return entries[static_cast<std::size_t>(i)];
}

void scene_mm::create(const plat::SceneEvent&) {
  plat::Stage& st = stage();
  addScreenBackground(st, view());

  readState();
  promotion_ = choosePromotion();
  // Needs packCount_ and promotion_, so it follows the two calls above. It also has to precede the
  // list, whose callbacks index plan_.
  plan_ = rowPlan(packCount_, ctx_.settings.getBool(app_settings::dailyAvailable), promotion_.has_value());

  list_ = addScreenList(st, view(), "mmList", [this](plat::RowRenderEvent& ev) { renderRow(ev); },
                        [this](plat::RowTouchEvent& ev) { onRowTouch(ev); });
  for (const auto& r : plan_) {
    plat::TableRowOptions ro;
    ro.rowHeight = r.kind == RowKind::Title ? kTitleRowHeight : kRowHeight;
    if (r.kind == RowKind::Title) ro.rowColorOver = {1, 1, 1, 0};
    list_->insertRow(ro);
  }

  createHeader();
  copyShareImages();
}

void scene_mm::createHeader() {
  plat::Stage& st = stage();
  const double W = st.contentWidth();
  const double y = addScreenHeader(ctx_, st, view(), "mm");

  auto* cup = st.newImage(view(), "res/cup.png", 90, 90);
  cup->setName("mmCup");
  cup->setAlpha(0.8);
  cup->setPosition(W - 55, y);
  cup->addTapListener([this](const plat::TouchEvent&) {
    ctx_.native.openURL(ctx_.settings.getString(app_settings::developerPageURL));
    return true;
  });
  cup->addTouchListener([](const plat::TouchEvent&) { return true; });
}

// Gives a row its content group, centred across and dropping from the top edge to the middle.
// Children are placed around (0, 0).
plat::Group& scene_mm::dropIn(plat::TableRow& row) {
  auto* g = row.view->add<plat::Group>();
  g->setPosition(row.width / 2, 0);
  stage().transitions().to(g, {.time = kDropMs, .easing = plat::Easing::OutElastic, .y = row.height / 2});
  return *g;
}

// Adds the card behind a row's content, so it has to be called before the other parts are added.
// It returns the content group it was given, not the card.
plat::Group& scene_mm::frame(plat::Group& content, double width, bool outlined) {
  auto* f = content.add<plat::RoundedRect>(width - 16, 180, 24);
  f->setFillColor(core::toColor(core::Theme::colorClueTile2));
  if (outlined) {
    f->setStrokeColor({1, 1, 1, 0.7});
    f->setStrokeWidth(4);
  }
  return content;
}

// Opens an object vertically from nothing. The target scale is 1, so it suits objects whose own
// vertical scale is 1.
void scene_mm::growIn(plat::DisplayObject* obj) {
  obj->setYScale(0);
  stage().transitions().to(obj, {.time = kGrowMs, .delay = kGrowDelayMs, .easing = plat::Easing::OutQuad, .yScale = 1.0});
}

// Builds one row from its plan entry: card, number or picture at the right, title in the middle,
// state icon at the left. The three lambdas share the positions computed first.
void scene_mm::renderRow(plat::RowRenderEvent& ev) {
  plat::TableRow& row = ev.row;
  const RowPlan& r = plan_[static_cast<std::size_t>(row.index - 1)];
  plat::Stage& st = stage();
  plat::Group& c = dropIn(row);
  const double fw = row.width - 16;
  // For a row 640 wide, fw is 624, the square sits at 227 and the circle at -237. The title ends
  // at 227 - 65 - 16 = 146, where 65 is half the square and 16 a gap.
  const double squareX = fw / 2 - 85, circleX = -fw / 2 + 75, titleRight = squareX - 65 - 16;
  const double textLeft = circleX + 56 + 20;

  // Returns the number's text object, or null for an empty string. Only the pack case uses the
  // result, and its number is never empty.
  auto square = [&](const std::string& number) {
    auto* sq = c.add<plat::RoundedRect>(130, 130, 18);
    sq->setPosition(squareX, 0);
    sq->setFillColor({0.22, 0.4, 0.42, 0.6});
    if (!number.empty()) {
      auto* t = c.add<plat::Text>(number, "AGOOGLE", 55);
      t->setPosition(squareX, 0);
      return t;
    }
    return static_cast<plat::Text*>(nullptr);
  };
  auto title = [&](const std::string& text, double y) {
    auto* t = c.add<plat::Text>(text, "Aljazeera", 50, 0, plat::Align::Right);
    t->setAnchor(1, 0.5);
    t->setPosition(titleRight, y);
    // A long title shrinks to stay clear of the state icon.
    const double room = titleRight - textLeft;
    // Both scales shrink alike to keep the letters' shape. Since the text is anchored at its right
    // edge, it gives way on the left, where the icon is.
    if (t->measuredWidth() > room) t->setScale(room / t->measuredWidth(), room / t->measuredWidth());
    return t;
  };
  auto circle = [&](const std::string& file, const std::string& name) {
    auto* ring = c.add<plat::Circle>(56);
    ring->setPosition(circleX, 0);
    ring->setFillColor({1, 1, 1, 0.12});
    auto* icon = st.newImage(c, file, 100, 100);
    icon->setName(name);
    icon->setPosition(circleX, 0);
    return icon;
  };

  switch (r.kind) {
    case RowKind::Title: {
      row.background->setName("mmTitleRow");
      auto* img = core::imageUtil::scaleFit(st, c, "res/titleIcon.png", 400, 600, 1.1 * row.width, 1.1 * row.height);
      // Taller than its row, the card keeps its lower edge on the row's, clear of the first pack.
      img->setPosition(0, std::min(0.0, (row.height - img->height()) / 2));
      break;
    }
    case RowKind::Pack: {
      const int p = r.pack;
      const std::string ps = std::to_string(p);
      row.background->setName("mmPack_" + ps);
      const bool done = p < currentPlayingPack_, current = p == currentPlayingPack_;
      frame(c, row.width, current);
      square(ps)->setName("mmPackNumber_" + ps);
      // Locked packs have no bar, so their title stays centred; otherwise it moves up by 28 to
      // make room.
      const bool bar = done || current;
      title(packTitle(p), bar ? -28 : 0)->setName("mmPackTitle_" + ps);
      if (bar) {
        const double barW = titleRight - textLeft, barX = titleRight;
        auto* track = c.add<plat::RoundedRect>(barW, 18, 9);
        track->setName("mmBarTrack_" + ps);
        track->setAnchor(1, 0.5);
        track->setPosition(barX, 45);
        track->setFillColor({0, 0, 0, 0.25});
        // Share of the current pack that is solved: with 47 levels done it is 47 % 20 = 7 of 20,
        // or 0.35. The modulo would give 0 for a full pack, hence the separate 1.0 for done ones.
        // The fill is anchored at the right and grows leftwards.
        const double share = done ? 1.0 : static_cast<double>(maxSolved_ % kPackSize) / kPackSize;
        auto* fill = c.add<plat::RoundedRect>(barW * share, 18, 9);
        fill->setName("mmBar_" + ps);
        fill->setAnchor(1, 0.5);
        fill->setPosition(barX, 45);
        fill->setFillColor({0.98, 0.78, 0.25, 1});
      }
      if (done) {
        circle("res/v2.png", "mmDone_" + ps);
      } else if (current) {
        growIn(circle("res/tr.png", "mmCurrent_" + ps));
        // The finger appears only at the very start of pack 1 and of pack 2, before any level in
        // them is solved.
        if (maxSolved_ == 0 || maxSolved_ == kPackSize) {
          auto* finger = st.newImage(c, "res/fingerOn.png", 141 * 0.7, 200 * 0.7);
          finger->setName("mmFinger");
          finger->setPosition(circleX + 30, 40);
        }
      } else {
        circle("res/lock2.png", "mmLocked_" + ps);
      }
      break;
    }
    case RowKind::Daily: {
      row.background->setName("mmDaily");
      frame(c, row.width, true);
      square("");
      auto* cal = st.newImage(c, "res/calendar.png", 100, 100);
      cal->setAlpha(0.6);
      cal->setPosition(squareX, 0);
      title("اللغز اليومي", 0);
      if (dailyUnlocked_)
        growIn(circle("res/tr.png", "mmDailyOpen"));
      else
        circle("res/lock2.png", "mmDailyLocked");
      break;
    }
    case RowKind::Promotion: {
      // Both promotion rows show the same entry, so the row index is what keeps their object names
      // apart.
      const std::string rs = std::to_string(row.index);
      row.background->setName("mmPromo_" + rs);
      frame(c, row.width, true);
      square("");
      if (promotion_) {
        auto* icon = st.newImage(c, promotion_->icon, 110, 110);
        icon->setPosition(squareX, 0);
        title(promotion_->title, 0)->setName("mmPromoTitle_" + rs);
      }
      growIn(circle("res/tr.png", "mmPromoArrow_" + rs));
      break;
    }
  }
}

void scene_mm::onRowTouch(plat::RowTouchEvent& ev) {
  // Other phases of the same touch also arrive here and must not open anything.
  if (ev.phase != "tap" && ev.phase != "release") return;
  const RowPlan& r = plan_[static_cast<std::size_t>(ev.row.index - 1)];
  switch (r.kind) {
    case RowKind::Title:
      break;
    case RowKind::Daily:
      dailyTouched();
      break;
    case RowKind::Promotion:
      if (promotion_) ctx_.native.openURL(promotion_->link);
      break;
    case RowKind::Pack:
      packTouched(r.pack);
      break;
  }
}

void scene_mm::dailyTouched() {
  if (dailyUnlocked_) {
    manager().gotoScene("scene_dailytable", {plat::SceneEffect::SlideRight, 300, {}});
    return;
  }
  DialogParams d;
  d.title = "اللغز اليومي";
  d.messageBody = std::string("لدخول اللغز اليومي عليك تجاوز\n") + "7" + " مجموعات";
  d.positiveText = kOk;
  showDialog(manager(), std::move(d));
}

// Only the current pack opens, and only once enough daily puzzles are solved. Packs that are done
// or locked just play the tap sound.
void scene_mm::packTouched(int pack) {
  ctx_.sounds.play(ctx_.sounds.tap);
  // On a solved list currentPlayingPack_ is packCount_ + 1, which no row has, so the last pack
  // must be caught before the comparison below.
  if (listSolved_ && pack == packCount_) {
    // The end of a solved list: no pack to open, and no lock to meet.
    DialogParams d;
    d.title = "ممتاز";
    d.messageBody = "أنهيت كل الألغاز المتوفرة حالياء\nإدخل مجموعة اللغز اليومي لحل ألغاز جديدة";
    d.positiveText = kOk;
    showDialog(manager(), std::move(d));
    return;
  }
  if (pack != currentPlayingPack_) return;
  const int r = getPackDailyRequirement(pack);
  const std::int64_t s = ctx_.settings.getInt(app_settings::numOfDailySolved);
  // Pack 12 with 16 daily puzzles solved falls short of 18 and gets the dialog; with 18 it opens.
  if (s < r) {
    DialogParams d;
    d.title = "المجموعة مغلقة";
    d.messageBody = "تحتاج لحل " + std::to_string(r) + " من الألغاز اليومية\n" + "حتى الآن حللت " + std::to_string(s);
    d.positiveText = "خذني إلى اللغز اليومي";
    // The dialog's callback keeps the manager rather than the scene. It goes to the daily table
    // without testing dailyUnlocked_: a requirement above 0 starts at pack 11, which is current
    // only after 200 solved levels, well past 140.
    plat::SceneManager* mgr = &manager();
    d.onComplete = [mgr](const std::string&, const ButtonReleaseEvent&) {
      mgr->gotoScene("scene_dailytable", {plat::SceneEffect::SlideRight, 300, {}});
    };
    showDialog(manager(), std::move(d));
    return;
  }
  manager().gotoScene("scene_puzzle", {plat::SceneEffect::SlideRight, 300, {}});
}

void scene_mm::show(const plat::SceneEvent& ev) {
  if (ev.phase == plat::ScenePhase::Will) {
    ctx_.nav().returnTo.reset();
    // The title row shifts the packs down, so index p lies above pack p: for pack 3 it is the row
    // of pack 2. On a solved list the index is packCount_ + 1, which still exists thanks to the
    // title.
    list_->scrollToIndex(currentPlayingPack_, 100);
  } else {
    ctx_.analytics.reportOnce("OpenedMainMenu");
  }
}

void scene_mm::hide(const plat::SceneEvent& ev) {
  // The progress fields are filled only in create, so a menu kept hidden and shown again would
  // carry old ones.
  if (ev.phase == plat::ScenePhase::Did) manager().removeHidden();
}

}  // namespace scenes
