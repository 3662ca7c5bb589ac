// The game: a desktop window standing in for the phone, or headless on the simulated clock.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "comm/base/device.hpp"
#include "platform/base/build_config.hpp"
#include "platform/base/console.hpp"
#include "platform/base/event_bus.hpp"
#include "platform/base/files.hpp"
#include "platform/base/http.hpp"
#include "platform/base/loop.hpp"
#include "platform/base/random.hpp"
#include "platform/display/headless.hpp"
#include "platform/display/native.hpp"
#include "platform/display/notifications.hpp"
#include "platform/display/script.hpp"
#include "platform/display/stage.hpp"
#include "platform/window/window.hpp"
#include "scenes/shell.hpp"
#include "server/local_server.hpp"

namespace {

// Takes the first of $XDG_DATA_HOME, $HOME/.local/share and the system's temporary folder that can
// be had. A variable that is set but empty counts as unset, so the result never becomes a path
// relative to the working directory through an empty string. With HOME=/home/u and no
// XDG_DATA_HOME it gives /home/u/.local/share.
std::filesystem::path dataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local" / "share";
  return std::filesystem::temp_directory_path();
}
std::filesystem::path defaultDocuments() { return dataHome() / "syllable-crossword"; }
// The local server's own state (referral codes and claims, installs), shared by every documents
// folder on this machine as the maker's server would be, headless runs included.
std::filesystem::path defaultServerDir() { return dataHome() / "syllable-crossword-server"; }

// A new empty folder for one headless run, so a script never touches a player's saved game.
std::filesystem::path freshDocuments() {
  // Tries up to 100 random names under the temporary folder and keeps the first one it creates
  // itself.
  auto base = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    auto dir = base / ("syllable-crossword-run-" + plat::Random::entropyHex(8));
    std::error_code ec;
    // create_directory returns true only when this call made the folder. A name already taken and
    // a failed creation both give false and lead to another try, and the error_code overload keeps
    // a failure from throwing.
    if (std::filesystem::create_directory(dir, ec)) return dir;
  }
  // The empty path tells main that no folder could be made; main tests for it with
  // documents.empty().
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Arabic syllable crossword"};
  bool headless = false;
  std::string script;
  std::string documents;
  std::string notification;
  std::string serverDir;
  int width = 0, height = 0;
  std::vector<std::string> deviceValues;
  cli.add_flag("--headless", headless, "Run without a window, on the simulated clock");
  cli.add_option("--script", script, "Headless: a file of steps to run")->check(CLI::ExistingFile);
  cli.add_option("--documents", documents,
                 "The documents directory (default: the player's folder in the window, a new empty one headless)");
  cli.add_option("--server-dir", serverDir,
                 "The local server's folder of referral codes and installs (default: one folder shared by every "
                 "documents folder on this machine, in the window and headless)");
  cli.add_option("--width", width, "Screen width in pixels (the device profile's pixelWidth)")
      ->check(CLI::Range(100, 4000));
  cli.add_option("--height", height, "Screen height in pixels (the device profile's pixelHeight)")
      ->check(CLI::Range(100, 4000));
  cli.add_option("--device", deviceValues,
                 "Device profile value KEY=VALUE over the build configuration's \"device\" (model, pixelWidth, "
                 "pixelHeight, inchesWidth, inchesHeight, simulator; the model decides iOS or Android)");
  cli.add_option("--notification", notification,
                 "Launch as if opened from a notification: {\"type\": \"local\"|\"remote\", \"custom\": {...}}");
  CLI11_PARSE(cli, argc, argv);
  if (!script.empty() && !headless) {
    std::fprintf(stderr, "--script needs --headless\n");
    return 2;
  }
  scenes::AppOptions options;
  if (!notification.empty()) {
    auto launched = plat::parseLaunchNotification(notification);
    if (!launched.event) {
      std::fprintf(stderr, "--notification: %s\n", launched.error.c_str());
      return 2;
    }
    options.launchArgs["notification"] = *launched.event;
  }
  // A headless run's own folder goes at exit, after everything that writes into it (declared first,
  // it is destroyed last); a folder given with --documents stays.
  struct RemovedAtExit {
    std::filesystem::path dir;
    ~RemovedAtExit() {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
  } scratch;
  if (documents.empty()) {
    if (headless) scratch.dir = freshDocuments();
    documents = (headless ? scratch.dir : defaultDocuments()).string();
  }
  if (documents.empty()) {
    std::fprintf(stderr, "cannot make a documents folder\n");
    return 1;
  }

  plat::Console console;
  // The device profile: the desktop phone, then the build configuration's values, then the options.
  if (width > 0) deviceValues.push_back("pixelWidth=" + std::to_string(width));
  if (height > 0) deviceValues.push_back("pixelHeight=" + std::to_string(height));
  auto buildConfig = plat::BuildConfig::loadDefault();
  auto profile = comm::buildDeviceProfile(buildConfig.find("device"), deviceValues);
  for (const auto& p : profile.problems) std::fprintf(stderr, "%s\n", p.c_str());
  options.device = profile.profile;
  // The local stand-in of the maker's servers, when the build configuration asks for it; it points
  // the configuration's addresses at itself and runs until the game ends.
  if (serverDir.empty()) serverDir = defaultServerDir().string();
  auto localServer =
      localsrv::startIfWanted(buildConfig, localsrv::LocalServerOptions::fromSourceTree(serverDir), console);
  options.config = buildConfig;
  width = profile.profile.pixelWidth;
  height = profile.profile.pixelHeight;
  plat::Files files(documents, SC_RES_DIR);
  plat::EventBus bus;

  if (headless) {
    plat::Loop loop(plat::Loop::Mode::Simulated);
    auto http = plat::makeCurlHttp(loop, files);
    plat::RecordingSound sound(loop);
    plat::Stage stage(loop, files, sound, bus, width, height);
    options.seed = 1;  // a script sees the same keyboard every run
    scenes::GameApp app(stage, console, *http, options);
    plat::HeadlessDriver driver(stage);
    driver.setNetworkWait(3000);
    driver.appEvent(plat::AppEvent::Start);
    int failed = 0;
    if (!script.empty()) {
      plat::ScriptRunner runner(driver, console);
      // Screenshots land in the temporary folder, never in the folder the game was run from.
      std::error_code ec;
      runner.setScreenshotDir(std::filesystem::temp_directory_path(ec));
      plat::addNativeSteps(runner, app.context().native);
      failed = runner.runFile(script);
    }
    if (failed > 0) console.print("script: " + std::to_string(failed) + " step(s) failed");
    return failed > 0 ? 1 : 0;
  }

  plat::Loop loop(plat::Loop::Mode::Real);
  auto http = plat::makeCurlHttp(loop, files);
  plat::SdlSound sound;
  plat::Stage stage(loop, files, sound, bus, width, height);
  scenes::GameApp app(stage, console, *http, options);
  plat::Window window(stage, "مقاطع", &app.context().native);
  if (!window.ok()) {
    console.print("cannot open the window: " + window.error());
    return 1;
  }
  stage.appEvent(plat::AppEvent::Start);
  return window.run();
}
