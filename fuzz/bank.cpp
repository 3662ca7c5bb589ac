// The clue bank's two data files. Input: the bank text, a NUL, the whitelist text.
#include "banks/clues_raw.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [bankText, whitelistText] = fuzz::split(fuzz::text(data, size));
  auto whitelist = banks::parseWhitelistText(whitelistText, "whitelist.tsv");
  auto pairs = banks::parseBankText(bankText, "clues_raw.tsv");
  if (!pairs) return 0;
  plat::Console console(false);
  banks::Whitelist none;
  (void)banks::loadBank(console, *pairs.value, whitelist ? *whitelist.value : none, "clues_raw.tsv");
  return 0;
}
