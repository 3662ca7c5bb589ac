#pragma once
// The game's settings as common services see them; the game's settings table implements it.
#include <string>

#include "platform/base/json.hpp"

namespace comm {

class SettingsAccess {
 public:
  virtual ~SettingsAccess() = default;
  // Stored value, else the key's default, else null.
  virtual plat::Json get(const std::string& key) const = 0;
  virtual void set(const std::string& key, plat::Json value) = 0;
};

}  // namespace comm
