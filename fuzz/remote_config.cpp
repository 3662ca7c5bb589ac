// The configuration server's answer: cached in its store, read back through the accessors, and
// read again from the store by the next start.
#include "comm/base/global_conf.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/testing/fake_http.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::World w;
  auto& [dir, files, console, loop] = w;
  plat::testing::FakeHttp http(loop);
  const std::string url = "http://conf.invalid/getremoteconf";
  http.respond(url, 200, std::string(fuzz::text(data, size)));
  comm::eventRecorder recorder(files, console, loop);
  {
    comm::zelkorGlobalConf conf(http, files, console, recorder, url);
    conf.refresh();
    loop.runReady();
    (void)conf.isStale();
  }
  comm::zelkorGlobalConf again(http, files, console, recorder, url);
  if (auto cached = plat::parseJson(fuzz::text(data, size)); cached && cached->is_object())
    for (const auto& [key, value] : cached->items()) {
      (void)again.getVar(key);
      (void)again.isOn(key);
    }
  (void)again.isStale();
  return 0;
}
