/*
 * Registers this app with the install server, fetches the list of installed apps and the list of
 * promoted apps, and picks one app to offer. Fetched lists go into the settings and the pick reads
 * them from there, so it works from the last good answer. An event is recorded only after success,
 * so a failed request can be repeated at the next call instead of waiting out the week.
 */
#include "comm/ads/cross_promo.hpp"

#include "platform/base/codec.hpp"

namespace comm {
namespace {
// 7 × 24 × 3600, a week in seconds.
constexpr std::int64_t kWeek = 604800;

// Paths are appended as they are, so the configured base must bring its own closing slash.
std::string base(const CrossEnv& env) { return env.config.get("installServerBase"); }

bool noAnswer(const plat::HttpResponse& r) { return r.isError || r.status != 200 || r.body.empty(); }

plat::Json listOrEmpty(const plat::Json& v) { return v.is_array() ? v : plat::Json::array(); }

// Both lists are stored inside the settings, so they are held well within the store's own
// limits: a list that filled them would stop every later settings write.
constexpr std::size_t kMaxListBytes = 256u << 10;
// 256u << 10 above is 262144 bytes.
constexpr int kMaxListDepth = 8;
std::optional<plat::Json> parseList(const std::string& body) {
  auto v = plat::parseJson(body, kMaxListBytes, kMaxListDepth);
  // An empty list passes and replaces the stored one; an object, a bare value or unreadable text
  // gives nullopt and leaves the stored list alone.
  if (!v || !v->is_array()) return std::nullopt;
  return v;
}
}  // namespace

bool isOpenableLink(const std::string& url) {
  for (const char* scheme : {"http://", "https://", "market://", "amzn://", "itms-apps://", "itms://"})
    if (url.rfind(scheme, 0) == 0) return true;
  return false;
}

void zelkorapps_profile::registerApp() {
  if (env_.recorder.hasEverOccured("prf_registerd_this_app")) {
    env_.console.print("app already registered");
    return;
  }
  env_.console.print("registering app");
  std::string url = base(env_) + "RegisterNewAppInstall?deviceId=" + plat::percentEncode(env_.deviceId) +
                    "&appCodeName=" + plat::percentEncode(env_.appCodeName);
  env_.http.get(url, [this, alive = std::weak_ptr<int>(alive_)](const plat::HttpResponse& r) {
    // The callback holds a bare this, so the token must be tested before any member is touched; it
    // expires together with the object.
    if (alive.expired()) return;
    if (r.isError) {
      env_.console.print("Network error: ", r.body);
      return;
    }
    env_.console.line("RESPONSE: " + r.body);
    // The body must be exactly "success"; with anything else the app stays unregistered and the
    // next call asks again.
    if (r.body == "success") env_.recorder.record("prf_registerd_this_app");
  });
}

void zelkorapps_profile::fetchAppsList() {
  if (env_.recorder.hasOccurredRecently("prf_fetched", kWeek)) return;
  env_.console.print("fetching apps");
  std::string url = base(env_) + "FetchAppInstalls?deviceId=" + plat::percentEncode(env_.deviceId);
  env_.http.get(url, [this, alive = std::weak_ptr<int>(alive_)](const plat::HttpResponse& r) {
    if (alive.expired()) return;
    if (noAnswer(r)) {
      env_.console.print("Network error: ", r.body);
      return;
    }
    // Only a list is a list of installed apps.
    auto v = parseList(r.body);
    if (!v) return;
    // Store first, record second: the record is what holds back the next fetch for a week.
    env_.settings.set("appsListKey", *v);
    env_.recorder.record("prf_fetched");
  });
}

plat::Json zelkorapps_profile::getAppsList() const { return listOrEmpty(env_.settings.get("appsListKey")); }

void zelkorapps_cross::fetchZelkorAppsList() {
  if (env_.recorder.hasOccurredRecently("zelkCross_fetched", kWeek)) return;
  env_.console.print("fetching zelkor apps list");
  env_.http.get(base(env_) + "cross/appslist.json", [this, alive = std::weak_ptr<int>(alive_)](const plat::HttpResponse& r) {
    if (alive.expired()) return;
    if (noAnswer(r)) {
      env_.console.print("Network error: ", r.body);
      return;
    }
    auto v = parseList(r.body);
    if (!v) {
      env_.console.print("fetchZelkorAppsList error");
      return;
    }
    env_.settings.set("zelkorAppsListKey", *v);
    env_.recorder.record("zelkCross_fetched");
  });
}

std::optional<CrossAppRecord> zelkorapps_cross::getCrossAd() {
  // Starts a refresh when one is due. An answer that arrives later serves a later call, so a first
  // call with nothing stored can return nullopt.
  fetchZelkorAppsList();
  plat::Json apps = listOrEmpty(env_.settings.get("zelkorAppsListKey"));
  plat::Json installed = profile_.getAppsList();
  const std::string restricted = env_.config.get("crossRestrictedCodeName");
  // Only a stored JSON true counts; a missing value reads as false.
  bool notil = env_.settings.get("nojkey") == true;
  // The first app to pass the tests wins, so the server's order sets the priority: if the list
  // holds this app, an installed one and a new one, the new one is returned.
  for (const auto& rec : apps) {
    auto code = plat::jget::str(rec, "codeName");
    auto title = plat::jget::str(rec, "shortTilte");
    if (!code || code->empty() || !title) continue;
    CrossAppRecord app{*code, plat::jget::str(rec, "androidURL").value_or(""),
                       plat::jget::str(rec, "iosURL").value_or(""), *title};
    if (app.codeName == env_.appCodeName) continue;
    bool isInstalled = false;
    for (const auto& i : installed) isInstalled = isInstalled || i == app.codeName;
    if (isInstalled) continue;
    if (env_.settings.get("gotcrs_aw_" + app.codeName) == true) continue;
    // The restricted app is offered only while nojkey is true; an empty setting turns this rule
    // off.
    if (!restricted.empty() && app.codeName == restricted && !notil) continue;
    const std::string& link = env_.isAndroid ? app.androidURL : app.iosURL;
    // Only this platform's link matters: an app with just an iOS link is passed over on Android.
    if (link.empty() || !isOpenableLink(link)) continue;
    return app;
  }
  return std::nullopt;
}

}  // namespace comm
