#pragma once
#include <string>

#include "platform/base/files.hpp"

namespace plat {

// A random identifier made once per install and kept in the documents directory ("device_id").
// Falls back to a fresh id for the run when it cannot be stored, or when the file exists but cannot
// be read (it is then left as it is). A damaged id is replaced.
std::string stableDeviceId(Files& files);

}  // namespace plat
