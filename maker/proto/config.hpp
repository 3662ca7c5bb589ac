#pragma once
// The tool's application configuration: the game's screen configuration, spelled as the tool's
// simulator reads it. The tool runs in the console, so nothing but a window would use it.
#include "comm/base/device.hpp"

namespace maker::proto {

struct config : comm::config {
  explicit config(const comm::DeviceProfile& profile) : comm::config(profile) { scale = "letterBox"; }
};

}  // namespace maker::proto
