/*
 * Builds the game's services out of one another and holds them for the screens. The constructor
 * settles the build configuration, makes the members in order, then does the linking that needs
 * finished objects and pays coins left from an earlier run. Later, payLater records a promise
 * before it starts a timer, and storyList reads its file on first use.
 */
#include "scenes/app_context.hpp"

#include <utility>

#include "comm/ads/ad_networks.hpp"
#include "platform/base/device_id.hpp"

namespace scenes {
namespace {

// A configuration given in the options wins and the file is not read. The constructor must pass
// the options member here, because its parameter o has already been moved from when config is
// made.
plat::BuildConfig loadConfig(const AppOptions& o, plat::Console& console) {
  if (o.config) return *o.config;
  if (auto c = plat::BuildConfig::load(o.configFile)) return std::move(*c);
  console.print("no build configuration at", o.configFile.string());
  return plat::BuildConfig{};
}

core::SettingsPlatform settingsPlatform(const comm::device& d) {
  return {.isSimulator = d.isSimulator, .isiOS = d.isiOS, .isAndroid = d.isAndroid};
}

}  // namespace

// Members are made in their declared order, which follows the start-up's loading order as far as
// one service needs another (the ad pools read the cached remote switches and the device flags).
AppContext::AppContext(plat::Stage& st, plat::Console& con, plat::Http& h, AppOptions o)
    : stage(st),
      console(con),
      http(h),
      options(std::move(o)),
      config(loadConfig(options, con)),
      random(options.seed.value_or(1)),
      pluginCalls(st.files(), con),
      crashReports(pluginCalls),
      analyticsPlugin(pluginCalls),
      clock(h, st.loop(), con, config),
      recorder(st.files(), con, st.loop()),
      conf(h, st.files(), con, recorder, config),
      device(options.device, con),
      fabric(device, con, &crashReports),
      settings(st.files(), con, config, settingsPlatform(device)),
      coins(settings, st.events(), con),
      analytics(device, recorder, &analyticsPlugin),
      share(st.files(), con, plat::SharePluginConfig::load(options.sharePluginFile, con)),
      crossEnv{h, recorder, settings, con, config, plat::stableDeviceId(st.files()), device.isAndroid,
               core::app_settings::appCodeName},
      appsProfile(crossEnv),
      appsCross(crossEnv, appsProfile),
      sounds(st, settings),
      progress(st.files(), con),
      dailyStatus(st.files(), con, "dailyStatusSaver"),
      daily(st.loop(), st.files(), h, clock, settings, recorder, dailyStatus, con, config.get("storageFolderUrl")),
      board{st, con, fabric, random, sounds},
      presenter(st),
      ads(comm::AdEnv{device.isAndroid, st.loop(), con, comm::remoteVars(conf)}, config, random,
          [this](const std::string& text) { fabric.log(text); }),
      native(st, con, config),
      notifications(st.loop(), st.files(), st.events(), con),
      scenes(st),
      appTimers_(st.loop()) {
  ads.setPresenter(&presenter);
  native.setLaunchArgs(options.launchArgs);
  // Rewards that an earlier run promised and ended before paying.
  coins.payPending();
}

void AppContext::payLater(std::int64_t delayMs, std::int64_t amount,
                          std::vector<std::pair<std::string, plat::Json>> marks) {
  coins.promise(amount, std::move(marks));
  core::coinsManager& c = coins;
  // amount is captured by value because the timer fires after this call has returned; rewards of 2
  // and 5 each settle their own amount.
  appTimers_.after(delayMs, [&c, amount] { c.payPromised(amount); });
}

// Members go in reverse order: the story list and the app timers first, then the scenes, then the
// services those scenes refer to.
AppContext::~AppContext() = default;

// A failed read is kept as well: story_ then holds an empty list, later calls do not try again,
// and storyListLoaded() is true.
const core::PuzzleList& AppContext::storyList() {
  if (!story_) {
    auto list = core::loadPuzzleList(options.puzzlesFile);
    if (list)
      story_ = std::move(*list.value);
    else {
      console.print("cannot read the story list:", list.error);
      story_ = core::PuzzleList{};
    }
  }
  return *story_;
}

}  // namespace scenes
