#pragma once
// A headless stage of a given size (1080 x 1920 unless told) on a simulated clock, with the
// project's resources, a fresh documents directory, recorded sounds and the console kept for
// reading.
#include "platform/base/console.hpp"
#include "platform/display/headless.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

struct StageRig {
  TempDir dir;
  plat::Files files{dir.path() / "docs", SC_SOURCE_DIR};
  plat::Console console{false};
  plat::Loop loop;
  plat::RecordingSound sound{loop};
  plat::EventBus bus;
  plat::Stage stage;
  plat::HeadlessDriver driver{stage};

  explicit StageRig(int width = 1080, int height = 1920) : stage(loop, files, sound, bus, width, height) {}
};

}  // namespace testing_support
