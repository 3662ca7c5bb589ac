#pragma once
// A headless stage of a 1080 x 1920 screen on a simulated clock, with the project's resources, a fresh
// documents directory, recorded sounds and the console kept for reading.
#include <gtest/gtest.h>

#include "platform/base/console.hpp"
#include "platform/display/headless.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

struct HeadlessStage : ::testing::Test {
  TempDir dir;
  plat::Files files{dir.path() / "docs", SC_SOURCE_DIR};
  plat::Console console{false};
  plat::Loop loop;
  plat::RecordingSound sound{loop};
  plat::EventBus bus;
  plat::Stage stage{loop, files, sound, bus, 1080, 1920};
  plat::HeadlessDriver driver{stage};
};

}  // namespace testing_support
