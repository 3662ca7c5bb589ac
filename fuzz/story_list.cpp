// A puzzle list as the game and the tool load it. A list that loads keeps its records through
// the tool's printout: printed and loaded again, it is the same list.
#include "core/model/puzzle_list.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto list = core::parsePuzzleList(fuzz::text(data, size));
  if (!list) return 0;
  for (const auto& r : *list.value) (void)core::checkRecord(r);
  auto again = core::parsePuzzleList(core::printPuzzleList(*list.value));
  if (!again || *again.value != *list.value) __builtin_trap();
  return 0;
}
