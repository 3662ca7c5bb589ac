#include "maker/commands.hpp"

#include <ctime>

#include "banks/tmp.hpp"
#include "maker/daily_exporter.hpp"

namespace maker {

MakerPaths defaultPaths() {
  const std::filesystem::path root = SC_SOURCE_DIR;
  return MakerPaths{root / "banks/clues_raw.tsv",    root / "banks/whitelist.tsv",
                    root / "data/puzzles.txt",       root / "maker/daily_puzzles.txt",
                    std::filesystem::path("."),      root / "banks/seven_clues.tsv"};
}

namespace {
std::function<std::uint64_t()> seedSource(std::optional<std::uint64_t> seed) {
  if (seed) return [s = *seed] { return s; };
  return [] { return static_cast<std::uint64_t>(std::time(nullptr)); };
}
}  // namespace

std::optional<std::string> generateCommand(plat::Console& console, const MakerPaths& paths,
                                           std::optional<std::uint64_t> seed) {
  auto seconds = seedSource(seed);
  PlatRng rng(seconds());
  auto record = runMaker(console, rng, seconds, paths);
  if (!record) return record.error;
  console.print("MAIN MAKER END");
  return std::nullopt;
}

std::optional<std::string> checkCommand(plat::Console& console, const MakerPaths& paths) {
  maker_dividability division(console);
  auto story = core::loadPuzzleList(paths.story);
  if (!story) return story.error;
  auto daily = core::loadPuzzleList(paths.daily);
  if (!daily) return daily.error;
  checkExistingPuzzles(console, division, *story.value, *daily.value);
  return std::nullopt;
}

std::optional<std::string> exportCommand(plat::Console& console, const MakerPaths& paths,
                                         std::int64_t n, std::optional<std::uint64_t> seed) {
  auto daily = core::loadPuzzleList(paths.daily);
  if (!daily) return daily.error;
  plat::Random random(seed ? *seed : plat::Random::entropy64());
  daily_exporter exporter(console, random, *daily.value, paths.documents);
  return exporter.run(n);
}

std::optional<std::string> convertCommand(plat::Console& console, const MakerPaths& paths) {
  auto blocks = banks::readSevenClueFile(paths.sevenClues);
  if (!blocks) return blocks.error;
  return banks::runConverter(console, *blocks.value, paths.sevenClues.string());
}

}  // namespace maker
