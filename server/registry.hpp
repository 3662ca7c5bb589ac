#pragma once
// The local server's memory: referral codes with their claims, and app installs per device. Kept
// whole in one JSON file, rewritten atomically after every change, so it survives a restart. A
// change that cannot be written is undone and reported, never answered as done.
//
// Safe to call from several threads (the server's workers).
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/json.hpp"

namespace localsrv {

class Registry {
 public:
  static constexpr std::size_t kMaxFileBytes = 4u << 20;
  static constexpr std::size_t kMaxCodes = 50000;
  static constexpr std::size_t kMaxDevices = 10000;
  static constexpr std::size_t kMaxAppsPerDevice = 64;

  enum class Outcome { Done, AlreadyRegistered, NoSuchCode, AlreadyClaimed, Full, NotStored };

  // Loads file. One that cannot be read as a registry is kept aside as "<file>.corrupt" and the
  // registry starts empty; temporary files left by a killed write are removed.
  explicit Registry(std::filesystem::path file);

  Outcome registerCode(const std::string& code);
  // None when the code is not registered; else whether it was claimed.
  std::optional<bool> isClaimed(const std::string& code) const;
  Outcome claim(const std::string& code);

  Outcome addInstall(const std::string& deviceId, const std::string& appCodeName);
  std::vector<std::string> installs(const std::string& deviceId) const;

  const std::filesystem::path& file() const { return file_; }

 private:
  bool save();  // with mu_ held

  std::filesystem::path file_;
  mutable std::mutex mu_;
  plat::Json codes_ = plat::Json::object();     // code -> {"claimed": bool}
  plat::Json installs_ = plat::Json::object();  // deviceId -> [appCodeName, ...]
};

}  // namespace localsrv
