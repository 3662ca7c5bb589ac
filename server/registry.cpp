/*
 * Holds codes and installs as two JSON objects in memory and writes both to one file on each
 * change. The constructor loads the file; after that, methods that read or change the objects take
 * mu_ first. A change is made in memory, saved, and put back if the save fails. The lock is held
 * throughout, so no reader sees a change that is later undone.
 */
#include "server/registry.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "platform/base/files.hpp"

namespace localsrv {
namespace fs = std::filesystem;
using plat::Json;

namespace {

// The rename is on disk only once the directory is.
void syncDirectory(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The file is already written and renamed by now, so a folder that cannot be opened does not
  // turn the save into a failure.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Files::writeFileAtomic names its temporary files "<name>.tmp.<pid>.<n>".
void removeLeftovers(const fs::path& file) {
  std::error_code ec;
  // The prefix holds the whole file name, so "x.json.tmp.12.1" is removed while "x.json.corrupt"
  // stays.
  const std::string prefix = file.filename().string() + ".tmp.";
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
  }
}

}  // namespace

Registry::Registry(fs::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (!file_.parent_path().empty()) fs::create_directories(file_.parent_path(), ec);
  removeLeftovers(file_);
  // A missing file is a normal first start and must not reach the set-aside step below.
  if (!fs::exists(file_, ec)) return;
  auto text = plat::Files::readFile(file_, kMaxFileBytes);
  auto json = text ? plat::parseJson(*text, kMaxFileBytes) : std::nullopt;
  const Json* codes = json ? plat::jget::object(*json, "codes") : nullptr;
  const Json* installs = json ? plat::jget::object(*json, "installs") : nullptr;
  if (!codes || !installs) {
    // Kept for a person to look at; the next change starts a new file.
    fs::path aside = file_;
    aside += ".corrupt";
    fs::rename(file_, aside, ec);
    return;
  }
  // Entries of the wrong shape are left out, one by one.
  for (const auto& [code, entry] : codes->items()) {
    // isClaimed and claim read "claimed" without checking it, so only entries with a real boolean
    // may enter codes_.
    if (auto claimed = plat::jget::boolean(entry, "claimed")) codes_[code] = Json{{"claimed", *claimed}};
  }
  for (const auto& [device, apps] : installs->items()) {
    if (!apps.is_array()) continue;
    Json list = Json::array();
    for (const auto& a : apps)
      if (a.is_string() && list.size() < kMaxAppsPerDevice) list.push_back(a);
    installs_[device] = std::move(list);
  }
}

bool Registry::save() {
  Json doc{{"codes", codes_}, {"installs", installs_}};
  if (!plat::Files::writeFileAtomic(file_, plat::dumpJsonPretty(doc))) return false;
  // A bare file name has an empty parent path, which means the current folder.
  syncDirectory(file_.parent_path().empty() ? fs::path(".") : file_.parent_path());
  return true;
}

Registry::Outcome Registry::registerCode(const std::string& code) {
  std::lock_guard lock(mu_);
  // Tested before the limit, so a known code is still reported as registered when the registry is
  // full.
  if (codes_.contains(code)) return Outcome::AlreadyRegistered;
  if (codes_.size() >= kMaxCodes) return Outcome::Full;
  codes_[code] = Json{{"claimed", false}};
  if (!save()) {
    codes_.erase(code);
    return Outcome::NotStored;
  }
  return Outcome::Done;
}

std::optional<bool> Registry::isClaimed(const std::string& code) const {
  std::lock_guard lock(mu_);
  auto it = codes_.find(code);
  if (it == codes_.end()) return std::nullopt;
  return (*it)["claimed"].get<bool>();
}

Registry::Outcome Registry::claim(const std::string& code) {
  std::lock_guard lock(mu_);
  auto it = codes_.find(code);
  if (it == codes_.end()) return Outcome::NoSuchCode;
  if ((*it)["claimed"].get<bool>()) return Outcome::AlreadyClaimed;
  (*it)["claimed"] = true;
  if (!save()) {
    codes_[code]["claimed"] = false;
    return Outcome::NotStored;
  }
  return Outcome::Done;
}

Registry::Outcome Registry::addInstall(const std::string& deviceId, const std::string& appCodeName) {
  std::lock_guard lock(mu_);
  bool known = installs_.contains(deviceId);
  if (known) {
    const Json& apps = installs_[deviceId];
    // A known app is Done without a write, even when the device already has its 64 apps.
    if (std::find(apps.begin(), apps.end(), Json(appCodeName)) != apps.end()) return Outcome::Done;
    if (apps.size() >= kMaxAppsPerDevice) return Outcome::Full;
  } else if (installs_.size() >= kMaxDevices) {
    return Outcome::Full;
  }
  // The old list is kept for the undo. A new device is erased instead, since an empty list left
  // behind would count towards kMaxDevices.
  Json before = known ? installs_[deviceId] : Json::array();
  Json after = before;
  after.push_back(appCodeName);
  installs_[deviceId] = after;
  if (!save()) {
    if (known)
      installs_[deviceId] = std::move(before);
    else
      installs_.erase(deviceId);
    return Outcome::NotStored;
  }
  return Outcome::Done;
}

std::vector<std::string> Registry::installs(const std::string& deviceId) const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  auto it = installs_.find(deviceId);
  if (it == installs_.end()) return out;
  for (const auto& a : *it) out.push_back(a.get<std::string>());
  return out;
}

}  // namespace localsrv
