#include "server/registry.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/base/files.hpp"
#include "platform/base/json.hpp"

namespace localsrv {
namespace fs = std::filesystem;
// Keys kept sorted: the file is read afresh for every request, and the game's insertion-ordered
// objects look keys up one by one, too slow for tens of thousands of codes.
using Json = plat::SortedJson;

struct Registry::Content {
  Json codes = Json::object();     // code -> {"claimed": bool}
  Json installs = Json::object();  // deviceId -> [appCodeName, ...]
};

// The exclusive lock of one operation. Each holds its own open file, so flock parts threads, two
// objects of one process and processes alike; the kernel lets go when a holder dies.
class Registry::Lock {
 public:
  explicit Lock(const fs::path& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock needs no write access: a lock file made by another user still serves.
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    const auto until = std::chrono::steady_clock::now() + kLockWait;
    auto pause = std::chrono::milliseconds(1);
    while (true) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= until) return;
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(16));
    }
  }
  ~Lock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets go of the lock
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

Registry::Registry(fs::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (!file_.parent_path().empty()) fs::create_directories(file_.parent_path(), ec);
  Lock lock(lockFile());
  if (!lock.held()) return;
  // A writer's temporary file exists only while it holds the lock.
  plat::Files::removeLeftoversOf(file_);
  load();
}

fs::path Registry::lockFile() const {
  fs::path p = file_;
  p += ".lock";
  return p;
}

std::optional<Registry::Content> Registry::load() const {
  auto read = plat::Files::readFileChecked(file_, kMaxFileBytes);
  switch (read.status) {
    case plat::ReadStatus::missing:
      return Content{};
    case plat::ReadStatus::unreadable:
      // Its content may be fine: never replace it.
      return std::nullopt;
    case plat::ReadStatus::tooLarge:
    case plat::ReadStatus::ok:
      break;
  }
  std::optional<Json> json;
  if (read.status == plat::ReadStatus::ok) json = plat::parseSortedJson(read.data, kMaxFileBytes);
  auto member = [&json](const char* key) -> const Json* {
    if (!json || !json->is_object()) return nullptr;
    auto it = json->find(key);
    return it != json->end() && it->is_object() ? &*it : nullptr;
  };
  const Json* codes = member("codes");
  const Json* installs = member("installs");
  if (!codes || !installs) {
    // Kept for a person to look at; the next change starts a new file.
    if (!plat::Files::keepAside(file_, kCorruptSlots)) return std::nullopt;
    return Content{};
  }
  Content c;
  // Entries of the wrong shape are left out, one by one.
  for (const auto& [code, entry] : codes->items()) {
    auto claimed = entry.is_object() ? entry.find("claimed") : entry.end();
    if (claimed != entry.end() && claimed->is_boolean()) c.codes[code] = Json{{"claimed", claimed->get<bool>()}};
  }
  for (const auto& [device, apps] : installs->items()) {
    if (!apps.is_array()) continue;
    Json list = Json::array();
    for (const auto& a : apps)
      if (a.is_string() && list.size() < kMaxAppsPerDevice) list.push_back(a);
    c.installs[device] = std::move(list);
  }
  return c;
}

Registry::Outcome Registry::save(const Content& c) const {
  std::string text = Json{{"codes", c.codes}, {"installs", c.installs}}.dump(2, ' ', false, Json::error_handler_t::replace);
  // The next start would set a larger file aside as damaged, and every code with it.
  if (text.size() > kMaxFileBytes) return Outcome::Full;
  return plat::Files::writeFileAtomic(file_, text) ? Outcome::Done : Outcome::NotStored;
}

std::optional<Registry::Content> Registry::read() const {
  Lock lock(lockFile());
  if (!lock.held()) return std::nullopt;
  return load();
}

template <class Edit>
Registry::Outcome Registry::change(Edit edit) {
  Lock lock(lockFile());
  if (!lock.held()) return Outcome::NotStored;
  auto c = load();
  if (!c) return Outcome::Unreadable;
  if (auto answered = edit(*c)) return *answered;
  return save(*c);
}

Registry::Outcome Registry::registerCode(const std::string& code) {
  return change([&](Content& c) -> std::optional<Outcome> {
    if (c.codes.contains(code)) return Outcome::AlreadyRegistered;
    if (c.codes.size() >= kMaxCodes) return Outcome::Full;
    c.codes[code] = Json{{"claimed", false}};
    return std::nullopt;
  });
}

Registry::CodeState Registry::state(const std::string& code) const {
  auto c = read();
  if (!c) return CodeState::Unreadable;
  auto it = c->codes.find(code);
  if (it == c->codes.end()) return CodeState::NotRegistered;
  return (*it)["claimed"].get<bool>() ? CodeState::Claimed : CodeState::Ready;
}

Registry::Outcome Registry::claim(const std::string& code) {
  return change([&](Content& c) -> std::optional<Outcome> {
    auto it = c.codes.find(code);
    if (it == c.codes.end()) return Outcome::NoSuchCode;
    if ((*it)["claimed"].get<bool>()) return Outcome::AlreadyClaimed;
    (*it)["claimed"] = true;
    return std::nullopt;
  });
}

Registry::Outcome Registry::addInstall(const std::string& deviceId, const std::string& appCodeName) {
  return change([&](Content& c) -> std::optional<Outcome> {
    if (c.installs.contains(deviceId)) {
      const Json& apps = c.installs[deviceId];
      if (std::find(apps.begin(), apps.end(), Json(appCodeName)) != apps.end()) return Outcome::Done;
      if (apps.size() >= kMaxAppsPerDevice) return Outcome::Full;
    } else if (c.installs.size() >= kMaxDevices) {
      return Outcome::Full;
    } else {
      c.installs[deviceId] = Json::array();
    }
    c.installs[deviceId].push_back(appCodeName);
    return std::nullopt;
  });
}

std::optional<std::vector<std::string>> Registry::installs(const std::string& deviceId) const {
  auto c = read();
  if (!c) return std::nullopt;
  std::vector<std::string> out;
  auto it = c->installs.find(deviceId);
  if (it == c->installs.end()) return out;
  for (const auto& a : *it) out.push_back(a.get<std::string>());
  return out;
}

}  // namespace localsrv
