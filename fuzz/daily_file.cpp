// A downloaded daily file: the codec, the record's JSON and the record rules. The input is tried
// as a daily file and as the clear JSON text; the codec must give back what it encoded.
#include "comm/base/zelkor_encode.hpp"
#include "core/model/puzzle_record.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {
void readRecord(std::string_view clear) {
  auto record = core::recordFromText(clear);
  if (record) (void)core::checkRecord(*record.value);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::text(data, size);
  if (auto clear = comm::dec(input)) readRecord(*clear);
  readRecord(input);
  const int first = size ? data[0] % 9 + 1 : 1;
  auto back = comm::dec(comm::encWithDigits(input, first, 10 - first));
  if (!back || *back != input) __builtin_trap();
  return 0;
}
