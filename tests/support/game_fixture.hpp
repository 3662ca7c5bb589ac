#pragma once
// The whole game over a headless stage: a fresh documents folder, the simulated clock, scripted
// HTTP (no answer unless a test scripts one) and seed 1. Make the app with start(), after setting
// the options, the stores or the clock a test needs; start() sends "applicationStart" too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/headless.hpp"
#include "platform/testing/fake_http.hpp"
#include "scenes/shell.hpp"
#include "support/headless_stage.hpp"

namespace testing_support {

// The build configuration with adverts that never fill, so no entrance advert covers a screen.
inline plat::BuildConfig withoutAdverts() {
  plat::Json v = plat::BuildConfig::loadDefault().values();
  v["adStandIns"]["fill"] = false;
  return plat::BuildConfig(v);
}

// Seed 1 on a device of the profile's model and pixel size (anything with model, w and h).
template <class Profile>
scenes::AppOptions optionsFor(const Profile& s) {
  scenes::AppOptions o;
  o.seed = 1;
  o.device.model = s.model;
  o.device.pixelWidth = s.w;
  o.device.pixelHeight = s.h;
  return o;
}

// A screen (or overlay) that keeps the parameters it was shown with and closes on nothing.
struct ProbeScene : plat::Scene {
  plat::Json* seen;
  explicit ProbeScene(plat::Json* s) : seen(s) {}
  void show(const plat::SceneEvent& ev) override {
    if (ev.phase == plat::ScenePhase::Will) *seen = ev.params->values;
  }
};

struct GameFixture : HeadlessStage {
  plat::testing::FakeHttp http{loop, &files};
  scenes::AppOptions options = [] {
    scenes::AppOptions o;
    o.seed = 1;
    return o;
  }();
  std::unique_ptr<scenes::GameApp> app;

  // A settings value written before the app reads the store.
  void presetSetting(const std::string& key, const plat::Json& value) {
    plat::Json all = plat::Json::object();
    if (auto text = files.readDoc("settings")) {
      if (auto j = plat::parseJson(*text); j && j->is_object()) all = *j;
    }
    all[key] = value;
    files.writeDoc("settings", plat::dumpJson(all));
  }

  void start(bool sendStart = true) {
    app = std::make_unique<scenes::GameApp>(stage, console, http, options);
    if (sendStart) driver.appEvent(plat::AppEvent::Start);
    driver.settle();
  }
  scenes::AppContext& ctx() { return app->context(); }
  std::string scene() { return ctx().scenes.currentSceneName(); }
  // Past the splash, onto the menu.
  void toMenu() {
    driver.advance(3500 + 500);
  }
  bool saw(const std::string& line) const {
    for (const auto& l : console.lines())
      if (l == line) return true;
    return false;
  }
  bool sawPrefix(const std::string& prefix) const {
    for (const auto& l : console.lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

}  // namespace testing_support
