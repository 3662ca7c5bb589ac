#pragma once
// A headless stage of a 1080 x 1920 screen on a simulated clock, with the project's resources, a fresh
// documents directory, recorded sounds and the console kept for reading.
#include <gtest/gtest.h>

#include "support/stage_rig.hpp"

namespace testing_support {

struct HeadlessStage : ::testing::Test, StageRig {};

}  // namespace testing_support
