#pragma once
// The tool's entries, as the console program runs them. Each gives none on success or the reason
// the run stopped; lines printed before a stop stay printed.
#include <cstdint>
#include <optional>
#include <string>

#include "maker/generator.hpp"

namespace maker {

// The project's own data files.
MakerPaths defaultPaths();

// `main`: seeds, runs the generator, prints "MAIN MAKER END". Without a seed the time in whole
// seconds seeds the run.
std::optional<std::string> generateCommand(plat::Console& console, const MakerPaths& paths,
                                           std::optional<std::uint64_t> seed);
// checkExistingPuzzles over the story and the daily list.
std::optional<std::string> checkCommand(plat::Console& console, const MakerPaths& paths);
// The daily exporter's run for daily puzzle n. Without a seed the codec's digits come from
// operating-system entropy.
std::optional<std::string> exportCommand(plat::Console& console, const MakerPaths& paths,
                                         std::int64_t n, std::optional<std::uint64_t> seed);
// The seven-clue converter over its data file.
std::optional<std::string> convertCommand(plat::Console& console, const MakerPaths& paths);

}  // namespace maker
