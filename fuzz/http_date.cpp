// The Date header of any web answer, in each of the three HTTP date forms, and the calendar
// conversions of what it gives.
#include "fuzz/fuzz_support.hpp"
#include "platform/base/calendar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto when = plat::parseHttpDate(fuzz::text(data, size));
  if (!when) return 0;
  (void)plat::formatHttpDate(*when);
  (void)plat::toUtc(*when);
  (void)plat::toLocal(*when);
  return 0;
}
