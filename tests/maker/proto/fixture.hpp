#pragma once
// A headless stage of a 1080 x 1920 screen with a simulated clock and the console kept for reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/console.hpp"
#include "platform/base/random.hpp"
#include "platform/display/headless.hpp"
#include "support/headless_stage.hpp"

namespace proto_test {

struct ProtoFixture : testing_support::HeadlessStage {
  plat::Random random{11};

  double W = stage.contentWidth();
  double H = stage.contentHeight();

  // The console lines printed since the mark.
  std::size_t mark() const { return console.lines().size(); }
  std::vector<std::string> since(std::size_t from) const {
    const auto& l = console.lines();
    return {l.begin() + static_cast<std::ptrdiff_t>(from), l.end()};
  }
};

}  // namespace proto_test
