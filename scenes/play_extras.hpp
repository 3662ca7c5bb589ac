#pragma once
// What runs around the play of both play screens: the fullscreen advert "P1" with its preload
// and gate, the social prompts, the reminder notifications of open clues, the balance report.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/board/clues_area.hpp"
#include "core/model/puzzle.hpp"
#include "scenes/app_context.hpp"

namespace scenes::play_extras {

constexpr const char* kFullscreenRequested = "fullscreenAdRequested";
constexpr const char* kPlacement = "P1";
constexpr std::int64_t kGiftDelayMs = 7000;

// "P1" is due from maxSolvedLevelKey 4 on, with no fullscreen request in the last windowSeconds.
bool fullscreenDue(AppContext& ctx, std::int64_t windowSeconds);
// The preload at the fifth answer; nothing is recorded.
void possiblyLoadAd(AppContext& ctx, std::int64_t windowSeconds);
// Records the request and shows "P1" when due; whether it did.
bool showFullscreenAdIfDue(AppContext& ctx, std::int64_t windowSeconds);

// The balance class of the "Raseed" report.
std::string coinsBucket(std::int64_t balance);
// The "Raseed" report at levels 5, 10, 20, 50 and 100.
void reportRaseed(AppContext& ctx, int level);

// The prompt a correct answer leaves open (n clues answered now) on a level; none for most.
struct SocialPrompt {
  enum class Kind { SendToFriend, KeepInTouch } kind;
  int gift = 0;
  std::optional<std::string> report;  // reportOnce name
};
std::optional<SocialPrompt> socialPromptFor(int level, int answered);
// The two prompts; each pays or acts at most once, however often its buttons are pressed.
void showSendToFriendPrompt(AppContext& ctx, int gift, int level);
void showKeepInTouchPrompt(AppContext& ctx);
std::string shareText(const core::app_settings& settings, int level);

// The three clue indexes of the reminders for the open clues (ascending); empty: none.
std::vector<int> reminderClues(const std::vector<int>& open);
// The notification text of clue i: its text, " : ", its answer.
std::string reminderAlert(const core::ClueRecord& clue);
// Cancels every pending local notification and schedules the three reminders at 2, 7 and 14
// days; with no clue open, changes nothing. The handle of the last, or 0.
plat::NotificationId scheduelClueHint(AppContext& ctx, const core::CluesArea& area, const core::puzzle& p,
                                      bool crumb);

}  // namespace scenes::play_extras
