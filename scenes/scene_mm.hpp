#pragma once
// The main menu: one scrolling list of a title row, the story packs of 20 puzzles (done, current or
// locked, with a progress bar), the daily row and two rows promoting another app, under a header with
// the sound switch and the developer's cup. The current pack's row opens "scene_puzzle" (no
// parameters: it plays maxSolvedLevelKey + 1); the daily row opens "scene_dailytable".
//
// Named objects (tests and scripts: `tap NAME`); rows exist only while drawn:
//   "mmList"                          the table view
//   "mmTitleRow"                      the title row
//   "mmPack_<p>"                      the row of pack p; inside it "mmPackNumber_<p>", "mmPackTitle_<p>",
//                                     the state icon "mmDone_<p>", "mmCurrent_<p>" or "mmLocked_<p>",
//                                     the bar "mmBarTrack_<p>" with its fill "mmBar_<p>" (done, current)
//   "mmFinger"                        the pointing finger over the current pack's icon
//   "mmDaily"                         the daily row, its icon "mmDailyOpen" or "mmDailyLocked"
//   "mmPromo_<row>"                   a promotion row (rows 7 and 16), its title "mmPromoTitle_<row>"
//   "mmHeader", "mmSound", "mmCup"    the header image, the sound switch, the developer's cup
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/scenes.hpp"
#include "platform/display/widgets.hpp"
#include "scenes/app_context.hpp"

namespace scenes {

// Removes the temporary files that share-picture copies killed half-way left in the documents
// directory; the number removed. The shell calls it at every start.
std::size_t removeShareImageLeftovers(plat::Files& files);

// Daily puzzles to have solved before the current pack p opens from the menu.
int getPackDailyRequirement(int p);
// The title of pack p.
std::string packTitle(int p);

// One app of the promotion list (build configuration "menuPromotion").
struct PromotionEntry {
  std::string icon;
  std::string title;
  std::string link;  // the store link for the running platform
};

class scene_mm : public plat::Scene {
 public:
  static constexpr const char* kName = "scene_mm";
  static constexpr double kTitleRowHeight = 600, kRowHeight = 200;
  static constexpr std::int64_t kDropMs = 2500, kGrowDelayMs = 300, kGrowMs = 300;

  explicit scene_mm(AppContext& ctx) : ctx_(ctx) {}

  // First-run copy of the share pictures into the documents directory; the flag is set only once
  // every picture has been copied, so a failed copy is tried again at the next build.
  void copyShareImages();

  enum class RowKind { Title, Pack, Daily, Promotion };
  struct RowPlan {
    RowKind kind = RowKind::Title;
    int pack = 0;  // Pack rows
  };
  // The rows, top down, for packCount packs (ceil of the story list over 20) and the daily row or not.
  static std::vector<RowPlan> rowPlan(int packCount, bool daily, bool promotion);

 protected:
  void create(const plat::SceneEvent& ev) override;
  void show(const plat::SceneEvent& ev) override;
  void hide(const plat::SceneEvent& ev) override;

 private:
  void readState();
  std::optional<PromotionEntry> choosePromotion();
  void createHeader();
  void renderRow(plat::RowRenderEvent& ev);
  void onRowTouch(plat::RowTouchEvent& ev);
  void packTouched(int pack);
  void dailyTouched();
  plat::Group& dropIn(plat::TableRow& row);
  plat::Group& frame(plat::Group& content, double width, bool outlined);
  void growIn(plat::DisplayObject* obj);

  AppContext& ctx_;
  plat::TableView* list_ = nullptr;
  std::vector<RowPlan> plan_;
  int storyCount_ = 0;
  int packCount_ = 0;
  std::int64_t maxSolved_ = 0;
  int currentIndex_ = 1;
  int currentPlayingPack_ = 1;
  bool listSolved_ = false;  // maxSolvedLevelKey reaches the end of the story list
  bool dailyUnlocked_ = false;
  std::optional<PromotionEntry> promotion_;
};

}  // namespace scenes
