#pragma once
// Remote switches and time windows from the maker's configuration server, cached in the store
// "zelkor_global_conf" and refreshed when older than its own "ExpiresInHours".
#include <memory>
#include <string>

#include "comm/base/datasaver.hpp"
#include "platform/base/build_config.hpp"
#include "platform/base/http.hpp"

namespace comm {

class zelkorGlobalConf {
 public:
  // The configuration address is the build configuration's "configUrl"; it is never printed.
  zelkorGlobalConf(plat::Http& http, plat::Files& files, plat::Console& console, eventRecorder& recorder,
                   const plat::BuildConfig& build);
  zelkorGlobalConf(plat::Http& http, plat::Files& files, plat::Console& console, eventRecorder& recorder,
                   std::string configUrl);

  // Downloads when stale, else prints "GlobalConf: up to date.".
  void refresh();
  // Prints the age and expiry lines. Stale when never refreshed or when expiry <= age in hours;
  // a clock set back gives a negative age, so the cache counts as fresh until it catches up.
  bool isStale();

  // The cached value, or def. Answers from the cache at the moment of the call.
  Json getVar(const std::string& name, Json def = nullptr) const;
  // A switch is on only when it holds the text "true" (a JSON true, a number or absence is off).
  bool isOn(const std::string& name) const;

  static constexpr const char* kStoreName = "zelkor_global_conf";
  static constexpr const char* kRefreshEvent = "CONF_LAST_REFRESH";

 private:
  struct Shared {
    datasaver cache;
    eventRecorder& recorder;
    plat::Console& console;
  };
  void download();

  plat::Http& http_;
  std::string url_;
  // Completions hold a weak reference, so an answer arriving after the object is gone is dropped.
  std::shared_ptr<Shared> shared_;
};

}  // namespace comm
