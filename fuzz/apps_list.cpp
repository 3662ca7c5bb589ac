// The install server's two answers: the apps installed on this device and the maker's apps list.
// Input: the first answer, a NUL, the second. Both are stored in the settings and read by the
// pick of the app to promote, on Android and on iOS.
#include "comm/ads/cross_promo.hpp"
#include "core/model/app_settings.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/testing/fake_http.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [installed, apps] = fuzz::split(fuzz::text(data, size));
  fuzz::World w;
  auto& [dir, files, console, loop] = w;
  plat::testing::FakeHttp http(loop);
  const std::string base = "http://install.invalid/";
  http.respond(base + "FetchAppInstalls?deviceId=d1", 200, std::string(installed));
  http.respond(base + "cross/appslist.json", 200, std::string(apps));
  plat::BuildConfig config(plat::Json{{"installServerBase", base}, {"crossRestrictedCodeName", "rstr"}});
  comm::eventRecorder recorder(files, console, loop);
  core::app_settings settings(files, console, config, core::SettingsPlatform{});
  comm::CrossEnv env{http, recorder, settings, console, config, "d1"};
  comm::zelkorapps_profile profile(env);
  comm::zelkorapps_cross cross(env, profile);
  profile.fetchAppsList();
  (void)cross.getCrossAd();
  loop.runReady();
  (void)profile.getAppsList();
  (void)cross.getCrossAd();
  env.isAndroid = false;
  (void)cross.getCrossAd();
  return 0;
}
