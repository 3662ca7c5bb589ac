#pragma once
// The tool's entries, as the console program runs them. Lines printed before a stop stay printed.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "maker/generator.hpp"

namespace maker {

// How a command ended: the exit status (1 when the run stopped or a check found a problem) and
// the message for the error stream (empty when the console already said it all).
struct Outcome {
  int status = 0;
  std::string message;
  bool ok() const { return status == 0; }
  static Outcome fail(std::string why) { return {1, std::move(why)}; }
};

// The data files of a project folder; an empty root gives paths relative to the working directory.
MakerPaths pathsUnder(const std::filesystem::path& root);
// A project folder holds the clue bank at "banks/clues_raw.tsv".
bool isProjectFolder(const std::filesystem::path& dir);
// The working directory when it is a project folder, else the first of the executable's folder
// and the folders above it that is one; none when neither is.
std::optional<std::filesystem::path> findProjectFolder(const std::filesystem::path& workingDir,
                                                       const std::filesystem::path& executable);
// pathsUnder the project folder found for this process (relative paths when none is found).
MakerPaths defaultPaths();

// `main`: seeds, runs the generator, prints "MAIN MAKER END". Without a seed the time in whole
// seconds seeds the run. Status 1 when the run stopped or the new puzzle is ambiguous.
Outcome generateCommand(plat::Console& console, const MakerPaths& paths,
                        std::optional<std::uint64_t> seed);
// The ambiguity check and the record check over the story and the daily list, then one summary
// line. Status 1 when either found a problem.
Outcome checkCommand(plat::Console& console, const MakerPaths& paths);
// The daily exporter's run for daily puzzle `number`, as typed. Without a seed the codec's digits
// come from operating-system entropy.
Outcome exportCommand(plat::Console& console, const MakerPaths& paths, std::string_view number,
                      std::optional<std::uint64_t> seed);
// The seven-clue converter over its data file.
Outcome convertCommand(plat::Console& console, const MakerPaths& paths);

}  // namespace maker
