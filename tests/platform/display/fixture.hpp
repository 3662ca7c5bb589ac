/*
 * Builds a stage together with the services it needs, so that a test deriving from this fixture
 * feeds touches and time through the driver and reads the outcome from the stage, the bus or the
 * files.
 */
#pragma once
// A stage on the simulated clock with a temporary documents directory and recorded sound.
#include <gtest/gtest.h>

#include "platform/base/event_bus.hpp"
#include "platform/base/files.hpp"
#include "platform/base/loop.hpp"
#include "platform/display/headless.hpp"
#include "platform/display/stage.hpp"
#include "support/temp_dir.hpp"

namespace display_test {

struct StageFixture : ::testing::Test {
  explicit StageFixture(int pw = 400, int ph = 800)
      : files(tmp.path() / "docs", tmp.path() / "res"),
        sound(loop),
        stage(loop, files, sound, bus, pw, ph),
        driver(stage) {
    std::filesystem::create_directories(tmp.path() / "res");
  }
  // The order matters: members are constructed as declared, and files needs tmp, sound needs loop,
  // and stage needs them all.
  testing_support::TempDir tmp;
  plat::Loop loop{plat::Loop::Mode::Simulated};
  plat::Files files;
  plat::RecordingSound sound;
  plat::EventBus bus;
  plat::Stage stage;
  plat::HeadlessDriver driver;
};

}  // namespace display_test
