#pragma once
// The application context: every service of the game, made once in the start-up's order and
// owned here. Screens reach services only through it; tests build their own over a headless
// stage, a temporary documents folder, a fake or loopback HTTP client and a seeded random source.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/ads/ad_presenter_stage.hpp"
#include "comm/ads/ad_services.hpp"
#include "comm/ads/cross_promo.hpp"
#include "comm/base/analytics.hpp"
#include "comm/base/datasaver.hpp"
#include "comm/base/device.hpp"
#include "comm/base/global_conf.hpp"
#include "comm/base/network_clock.hpp"
#include "comm/base/plugins.hpp"
#include "core/board/board_context.hpp"
#include "core/board/sounds.hpp"
#include "core/model/app_settings.hpp"
#include "core/model/puzzle.hpp"
#include "core/model/puzzle_list.hpp"
#include "platform/base/build_config.hpp"
#include "platform/base/console.hpp"
#include "platform/base/http.hpp"
#include "platform/base/random.hpp"
#include "platform/display/native.hpp"
#include "platform/display/notifications.hpp"
#include "platform/display/scenes.hpp"
#include "platform/display/share_plugin.hpp"
#include "platform/display/stage.hpp"
#include "scenes/daily_puzzle_manager.hpp"

namespace scenes {

struct AppOptions {
  // The random source's seed; none: the start-up seeds it with the wall clock in whole seconds.
  std::optional<std::uint64_t> seed;
  plat::Json launchArgs = plat::Json::object();
  comm::DeviceProfile device = comm::desktopProfile();
  // The build configuration: given, or read from configFile.
  std::optional<plat::BuildConfig> config;
  std::filesystem::path configFile = SC_CONFIG_FILE;
  std::filesystem::path sharePluginFile = SC_SOURCE_DIR "/config/share_plugin.json";
  std::filesystem::path puzzlesFile = SC_DATA_DIR "/puzzles.txt";
};

class AppContext {
 public:
  static constexpr int kVideoReward = 2;

  AppContext(plat::Stage& stage, plat::Console& console, plat::Http& http, AppOptions options = {});
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // The built-in story list, read once (the splash asks for it first); empty when it cannot be
  // read, with the reason on the console.
  const core::PuzzleList& storyList();
  bool storyListLoaded() const { return story_.has_value(); }

  plat::Loop& loop() const { return stage.loop(); }
  plat::Files& files() const { return stage.files(); }
  plat::EventBus& events() const { return stage.events(); }
  plat::Navigation& nav() { return scenes.nav(); }
  // Milliseconds of the app's own timers: rewards that land wherever the player is by then.
  plat::TimerScope& appTimers() { return appTimers_; }
  // A reward's coins, delayMs from now on the app's timers. They are promised in the settings in
  // the same write as the marks that use the reward up, so a run that ends first pays them at
  // its next start.
  void payLater(std::int64_t delayMs, std::int64_t coins, std::vector<std::pair<std::string, plat::Json>> marks = {});

  plat::Stage& stage;
  plat::Console& console;
  plat::Http& http;
  const AppOptions options;
  const plat::BuildConfig config;
  plat::Random random;

  comm::PluginCallLog pluginCalls;
  comm::StandInCrashReports crashReports;
  comm::StandInAnalytics analyticsPlugin;
  comm::NetworkClock clock;
  comm::eventRecorder recorder;
  comm::zelkorGlobalConf conf;
  comm::device device;
  comm::fabric fabric;
  core::app_settings settings;
  core::coinsManager coins;
  comm::analytics analytics;
  comm::parse parse;
  plat::StandInSharePlugin share;
  comm::CrossEnv crossEnv;
  comm::zelkorapps_profile appsProfile;
  comm::zelkorapps_cross appsCross;
  core::Sounds sounds;
  core::PuzzleProgressStore progress;
  comm::datasaver dailyStatus;  // "dailyStatusSaver": statusKey of each solved daily puzzle
  // The daily files; app-wide, so a download outlives the table that started it.
  daily_puzzle_manager daily;
  core::BoardContext board;
  comm::StageAdPresenter presenter;
  comm::AdServices ads;
  plat::Native native;
  plat::Notifications notifications;
  // Last: its scenes hold references to everything above.
  plat::SceneManager scenes;

 private:
  plat::TimerScope appTimers_;
  std::optional<core::PuzzleList> story_;
};

}  // namespace scenes
