#pragma once
// A demonstration app kept as a test fixture: a few scenes that show the platform, the board and the
// adverts working together.
//
// Scenes: "demo_home" (buttons to the others, the three kinds of advert and the coin balance),
// "demo_platform" (the platform's own demonstration), "demo_scenes" with "demo_list" and
// "demo_overlay" (scenes, a table view, an overlay with a text field, an alert) and "demo_board"
// (the tutorial puzzle on the board, with minimal play).
//
// Objects a script can tap by name: on the home "demoPlatformButton", "demoScenesButton",
// "demoBoardButton", "demoFullscreenButton", "demoVideoButton", "demoBannerButton"; "demoBack" on
// the platform and board scenes; on the board "key_1".."key_16", "checkOn" and "onLamp"; on an
// advert "adClose".
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "comm/ads/ad_presenter_stage.hpp"
#include "comm/ads/ad_services.hpp"
#include "comm/base/analytics.hpp"
#include "comm/base/device.hpp"
#include "comm/base/plugins.hpp"
#include "core/board/board_context.hpp"
#include "core/board/sounds.hpp"
#include "core/model/app_settings.hpp"
#include "core/model/puzzle.hpp"
#include "core/model/puzzle_record.hpp"
#include "platform/base/build_config.hpp"
#include "platform/base/console.hpp"
#include "platform/base/event_bus.hpp"
#include "platform/base/random.hpp"
#include "platform/display/native.hpp"
#include "platform/display/notifications.hpp"
#include "platform/display/scenes.hpp"
#include "platform/display/share_plugin.hpp"
#include "platform/display/stage.hpp"

namespace scenes {

struct DemoAppOptions {
  std::uint64_t seed = 1; // the app's random source: keys' order, video network choice, hints
  plat::Json launchArgs = plat::Json::object();
  comm::DeviceProfile device = comm::desktopProfile();
  std::filesystem::path configFile = SC_CONFIG_FILE;
  std::filesystem::path sharePluginFile = SC_SOURCE_DIR "/config/share_plugin.json";
  std::filesystem::path puzzlesFile = SC_DATA_DIR "/puzzles.txt";
};

class DemoApp {
 public:
  static constexpr const char* kHome = "demo_home";
  static constexpr const char* kPlatform = "demo_platform";
  static constexpr const char* kScenes = "demo_scenes";
  static constexpr const char* kBoard = "demo_board";
  static constexpr int kVideoReward = 2;
  static constexpr int kHintCost = 1;
  static constexpr std::int64_t kHintRearmMs = 8000;

  DemoApp(plat::Stage& stage, plat::Console& console, DemoAppOptions options = {});
  ~DemoApp();
  DemoApp(const DemoApp&) = delete;
  DemoApp& operator=(const DemoApp&) = delete;

  plat::Stage& stage() const { return stage_; }
  plat::Console& console() const { return console_; }
  plat::SceneManager& scenes() { return scenes_; }
  plat::Native& native() { return native_; }
  plat::Notifications& notifications() { return notifications_; }
  plat::StandInSharePlugin& sharePlugin() { return share_; }
  comm::AdServices& ads() { return ads_; }
  comm::StageAdPresenter& adPresenter() { return presenter_; }
  core::app_settings& settings() { return settings_; }
  core::coinsManager& coins() { return coins_; }
  core::BoardContext& boardContext() { return board_; }
  core::PuzzleProgressStore& progressStore() { return progress_; }
  // The tutorial puzzle, none when the list could not be read.
  const std::optional<core::PuzzleRecord>& tutorial() const { return tutorial_; }

 private:
  void onKey(const plat::Json& e);
  void registerScenes();

  plat::Stage& stage_;
  plat::Console& console_;
  DemoAppOptions options_;
  plat::BuildConfig config_;
  plat::Random random_;
  comm::PluginCallLog pluginCalls_;
  comm::StandInCrashReports crashReports_;
  comm::device device_;
  comm::fabric fabric_;
  core::app_settings settings_;
  core::coinsManager coins_;
  core::Sounds sounds_;
  core::PuzzleProgressStore progress_;
  std::optional<core::PuzzleRecord> tutorial_;
  core::BoardContext board_;
  plat::EventBus::Subscription backKey_;
  comm::StageAdPresenter presenter_;
  comm::AdServices ads_;
  plat::Native native_;
  plat::Notifications notifications_;
  plat::StandInSharePlugin share_;
  // Last: its scenes hold references to everything above.
  plat::SceneManager scenes_;
};

}  // namespace scenes
