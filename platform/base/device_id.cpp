/*
 * Reuses the stored id only if it is 32 lower-case hexadecimal digits; otherwise makes a new one,
 * returned even when saving fails.
 */
#include "platform/base/device_id.hpp"

#include "platform/base/random.hpp"

namespace plat {

std::string stableDeviceId(Files& files) {
  if (auto stored = files.readDoc("device_id")) {
    bool ok = stored->size() == 32;
    for (char c : *stored) ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (ok) return *stored;
  }
  std::string id = Random::entropyHex(16);
  files.writeDoc("device_id", id);
  return id;
}

}  // namespace plat
