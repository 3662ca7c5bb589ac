// The network clock's answer: any Date header syncs it, and the synced time is read in UTC and
// in local time, also after the loop's clock has run on.
#include "comm/base/network_clock.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/testing/fake_http.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::Console console(false);
  plat::Loop loop;
  plat::testing::FakeHttp http(loop);
  const std::string url = "http://time.invalid/";
  http.respond(url, size % 2 ? 200 : 404, "", {{"Date", std::string(fuzz::text(data, size))}});
  comm::NetworkClock clock(http, loop, console, url);
  clock.sync();
  loop.runReady();
  (void)clock.UTCTime();
  (void)clock.localTime();
  loop.advance(86'400'000);
  (void)clock.UTCSeconds();
  (void)clock.localTime();
  return 0;
}
