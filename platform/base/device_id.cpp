#include "platform/base/device_id.hpp"

#include "platform/base/random.hpp"

namespace plat {

namespace {
constexpr std::size_t kIdChars = 32;

bool wellFormed(const std::string& id) {
  bool ok = id.size() == kIdChars;
  for (char c : id) ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
  return ok;
}
}  // namespace

std::string stableDeviceId(Files& files) {
  // A little past an id's length: a longer file is no id, and is not read whole.
  ReadResult stored = files.readDocChecked("device_id", 4 * kIdChars);
  if (stored.status == ReadStatus::ok && wellFormed(stored.data)) return stored.data;
  std::string id = Random::entropyHex(kIdChars / 2);
  // A file that exists but cannot be read may hold the install's id: it is never replaced.
  if (stored.status != ReadStatus::unreadable) files.writeDoc("device_id", id);
  return id;
}

}  // namespace plat
