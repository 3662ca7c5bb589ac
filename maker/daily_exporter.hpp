#pragma once
// The daily exporter: one record of the daily list becomes the encoded file "puzz_<n>.txt" in the
// documents directory, and a daily file reads back into its record.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/puzzle_list.hpp"
#include "platform/base/console.hpp"
#include "platform/base/random.hpp"

namespace maker {

class daily_exporter {
 public:
  static constexpr std::int64_t kRunNumber = 66;
  // Latin and Arabic letters for the codec's self-test.
  static constexpr const char* kSample = "zelkor لغز 1";

  daily_exporter(plat::Console& console, plat::Random& random, const core::PuzzleList& daily,
                 std::filesystem::path documents)
      : console_(console), random_(random), daily_(daily), docs_(std::move(documents)) {}

  static std::string fileName(std::int64_t n) { return "puzz_" + std::to_string(n) + ".txt"; }
  std::filesystem::path filePath(std::int64_t n) const { return docs_ / fileName(n); }

  // `export`: record n (from 1) encoded, written atomically. Refuses an n outside the list or a
  // record that breaks the record rules; a missing documents folder is named as such, and any
  // other failed write is "File error: <file>: <system's message>".
  std::optional<std::string> exportPuzzle(std::int64_t n);
  // `import`: the record a daily file holds, or why it holds none.
  static core::Decoded<core::PuzzleRecord> importPuzzle(std::string_view text);
  // The exporter's run: codec self-test, export n, read back, decode, the sixth clue's text.
  std::optional<std::string> run(std::int64_t n = kRunNumber);

 private:
  plat::Console& console_;
  plat::Random& random_;
  const core::PuzzleList& daily_;
  std::filesystem::path docs_;
};

}  // namespace maker
