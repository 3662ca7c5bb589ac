#pragma once
// Install registration with the maker's install server, the list of the maker's apps on this
// device, and the pick of the app the free-hints offer promotes.
#include <memory>
#include <optional>
#include <string>

#include "comm/base/datasaver.hpp"
#include "comm/base/settings_access.hpp"
#include "platform/base/build_config.hpp"
#include "platform/base/http.hpp"

namespace comm {

struct CrossAppRecord {
  std::string codeName;
  std::string androidURL;
  std::string iosURL;
  std::string shortTilte;
};

struct CrossEnv {
  plat::Http& http;
  eventRecorder& recorder;
  SettingsAccess& settings;
  plat::Console& console;
  const plat::BuildConfig& config;
  std::string deviceId;
  bool isAndroid = true;
  std::string appCodeName = "qm3v";
};

class zelkorapps_profile {
 public:
  explicit zelkorapps_profile(CrossEnv& env) : env_(env) {}
  void registerApp();
  void fetchAppsList();
  // The installed list; a stored value that is not a list reads as empty.
  plat::Json getAppsList() const;

 private:
  CrossEnv& env_;
  // Answers that arrive after the object is gone are dropped.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class zelkorapps_cross {
 public:
  zelkorapps_cross(CrossEnv& env, zelkorapps_profile& profile) : env_(env), profile_(profile) {}
  std::optional<CrossAppRecord> getCrossAd();

 private:
  void fetchZelkorAppsList();
  CrossEnv& env_;
  zelkorapps_profile& profile_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// http, https, or a store app's own link.
bool isOpenableLink(const std::string& url);

}  // namespace comm
